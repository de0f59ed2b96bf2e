// describe and modify: the property syntax scripts use to read and change a DataWindow
// ("DataWindow.Table.Select", "<col>.ColType", "tno_2.Visible='1<TAB>expr'"), and the per-row
// evaluation of field properties for views.
#include <algorithm>
#include <cassert>
#include <charconv>

#include "runtime/datawindow.h"
#include "runtime/datawindow_properties.h"
#include "runtime/datawindow_state.h"

namespace qf::rt {

namespace {

struct Assignment {
  std::string name;
  std::string value;
};

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Maps the character after a tilde.
char unescape(char c) {
  switch (c) {
    case 't': return '\t';
    case 'n': return '\n';
    case 'r': return '\r';
    default: return c;  // ~' ~" ~~ and anything else: the character itself
  }
}

// Parses "name = value name2 = 'quoted ~' value'"; returns an error text or "".
std::string parse_assignments(std::string_view spec, std::vector<Assignment>& out) {
  size_t i = 0, n = spec.size();
  auto skip_blanks = [&] {
    while (i < n && is_blank(spec[i])) ++i;
  };
  // Positions in error texts are 1-based.
  auto at = [&](size_t pos) { return "column " + std::to_string(pos + 1); };
  for (skip_blanks(); i < n; skip_blanks()) {
    Assignment a;
    size_t start = i;
    while (i < n && spec[i] != '=' && !is_blank(spec[i]) && spec[i] != '\'' && spec[i] != '"') a.name += spec[i++];
    if (a.name.empty()) return "modify: property name expected at " + at(start);
    skip_blanks();
    if (i >= n || spec[i] != '=') return "modify: '=' expected after " + a.name;
    ++i;
    skip_blanks();
    if (i < n && (spec[i] == '\'' || spec[i] == '"')) {
      char quote = spec[i];
      size_t open = i++;
      bool closed = false;
      while (i < n) {
        char c = spec[i++];
        // A tilde as the final character has nothing to escape and is kept as itself.
        if (c == '~' && i < n) {
          a.value += unescape(spec[i++]);
        } else if (c == quote) {
          closed = true;
          break;
        } else {
          a.value += c;
        }
      }
      if (!closed) return "modify: unterminated quote at " + at(open);
    } else {
      // An unquoted value ends at the next blank and honours tilde escapes too.
      while (i < n && !is_blank(spec[i])) {
        char c = spec[i++];
        a.value += (c == '~' && i < n) ? unescape(spec[i++]) : c;
      }
    }
    out.push_back(std::move(a));
  }
  // A spec of only blanks is an error.
  if (out.empty()) return "modify: nothing to modify";
  return {};
}

std::vector<std::string_view> split_blanks(std::string_view s) {
  std::vector<std::string_view> parts;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && is_blank(s[i])) ++i;
    size_t start = i;
    while (i < s.size() && !is_blank(s[i])) ++i;
    if (i > start) parts.push_back(s.substr(start, i - start));
  }
  return parts;
}

// Field properties that take a value or an expression.
bool is_field_property(std::string_view prop) {
  // Matches lower-case names only, so callers lower-case the property first.
  return prop == "visible" || prop == "color" || prop == "background.color" || prop == "font.weight";
}

// The whole text must be digits with an optional leading '-'. "12a", "+5", " 5" and "" all give
// nullopt.
std::optional<int64_t> whole_number(std::string_view s) {
  int64_t v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
  return v;
}

// A default value as text becomes a number when it is one (visible '1', weight '700').
Value fallback_value(const std::string& text) {
  if (text.empty()) return Value();
  if (auto n = whole_number(text)) return Value(*n);
  return Value(text);
}

// Swaps the low and high bytes: 0x123456 becomes 0x563412.
uint32_t bgr_to_rgb(uint32_t v) { return ((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF); }

// What a name in a property refers to.
struct ObjectRef {
  // For Header, index is the column index when >= 0. A computed field i is stored as -1 - i, so
  // computed 0 gives -1 and computed 2 gives -3.
  enum class Kind { None, Column, Computed, Text, Header, Presentation, Line } kind = Kind::None;
  int index = -1;    // column, computed field, text or line
  std::string name;  // as declared
};

// "<col>_<digits>": one of the side-by-side presentations of a column (n-up layouts).
int presentation_column(const DataObjectDef& def, std::string_view name) {
  size_t us = name.rfind('_');
  if (us == std::string_view::npos || us + 1 >= name.size()) return -1;
  if (!std::all_of(name.begin() + us + 1, name.end(), [](char c) { return c >= '0' && c <= '9'; })) return -1;
  return def.column_index(name.substr(0, us));
}

// Resolves a name in fixed precedence: column, computed field, text, line, then a "_t" header of a
// column or computed field, then a presentation. A text actually named "x_t" therefore wins over
// the header of x.
ObjectRef find_object(const DataObjectDef* def, std::string_view name) {
  ObjectRef r;
  if (!def) return r;
  if (int c = def->column_index(name); c >= 0) return {ObjectRef::Kind::Column, c, def->columns[c].name};
  for (size_t i = 0; i < def->computed.size(); ++i)
    if (iequal_ascii(def->computed[i].name, name))
      return {ObjectRef::Kind::Computed, static_cast<int>(i), def->computed[i].name};
  for (size_t i = 0; i < def->texts.size(); ++i)
    if (iequal_ascii(def->texts[i].name, name)) return {ObjectRef::Kind::Text, static_cast<int>(i), def->texts[i].name};
  for (size_t i = 0; i < def->lines.size(); ++i)
    if (iequal_ascii(def->lines[i].name, name)) return {ObjectRef::Kind::Line, static_cast<int>(i), def->lines[i].name};
  if (name.size() > 2 && iequal_ascii(name.substr(name.size() - 2), "_t")) {
    std::string_view base = name.substr(0, name.size() - 2);
    if (int c = def->column_index(base); c >= 0) return {ObjectRef::Kind::Header, c, def->columns[c].name + "_t"};
    for (size_t i = 0; i < def->computed.size(); ++i)
      if (iequal_ascii(def->computed[i].name, base))
        return {ObjectRef::Kind::Header, -1 - static_cast<int>(i), def->computed[i].name + "_t"};
  }
  if (int c = presentation_column(*def, name); c >= 0) return {ObjectRef::Kind::Presentation, c, lower_ascii(name)};
  return r;
}

}  // namespace

// Builds a fresh presentation each call, replacing any earlier modify changes. fields is keyed by
// lower-cased object name and then by property, and holds only declared expressions; unregistered
// properties fall back to defaults at lookup time.
void DataWindow::init_presentation() {
  pres_ = std::make_unique<DataWindowPresentation>();
  const DataObjectDef* d = def();
  if (!d) return;
  auto declare = [&](const std::string& field, const char* prop, const std::string& text, std::string fallback) {
    // A property with no expression text is not registered.
    if (text.empty()) return;
    FieldProperty p{std::move(fallback), std::nullopt};
    try {
      p.expression = expr::Expression::compile(text, state_->scope);
    } catch (const expr::ExprError&) {
      // A declaration fault, which the test over every registered object finds; a build without
      // assertions keeps the default in force.
      assert(!"a declared property expression does not compile");
      return;
    }
    pres_->fields[lower_ascii(field)][prop] = std::move(p);
  };
  for (const ColumnDef& c : d->columns) {
    declare(c.name, "visible", c.expr.visible, "1");
    declare(c.name, "color", c.expr.color, "0");
    declare(c.name, "background.color", c.expr.background, "");
    declare(c.name, "font.weight", c.expr.font_weight, std::to_string(d->detail_font.weight));
  }
  // A presentation's own expressions win over its column's (tno_2 may hide where tno_1 does not).
  for (const PositionDef& p : d->positions) {
    declare(p.name, "visible", p.expr.visible, "1");
    declare(p.name, "color", p.expr.color, "0");
    declare(p.name, "background.color", p.expr.background, "");
    declare(p.name, "font.weight", p.expr.font_weight, std::to_string(p.font.weight));
  }
}

bool DataWindow::read_only() const { return pres_->read_only; }

std::optional<uint32_t> DataWindow::background_color() const {
  if (!pres_->color) return std::nullopt;
  return bgr_to_rgb(*pres_->color);
}

// Takes blank-separated requests and joins their answers with newlines. "!" marks an unknown
// object or property and "?" an unset sort, filter or update table.
std::string DataWindow::describe(std::string_view what) const {
  auto parts = split_blanks(what);
  if (parts.empty()) return "!";
  const DataObjectDef* d = def();
  const DataWindowState& st = *state_;
  auto one = [&](std::string_view request) -> std::string {
    std::string p = lower_ascii(request);
    if (p == "datawindow.table.select") return d ? select_sql() : "!";
    if (p == "datawindow.table.sort") return st.sort_text.empty() ? "?" : st.sort_text;
    if (p == "datawindow.table.filter") return st.filter_text.empty() ? "?" : st.filter_text;
    if (p == "datawindow.table.updatetable") return d && !d->update_table.empty() ? d->update_table : "?";
    if (p == "datawindow.readonly") return pres_->read_only ? "yes" : "no";
    // Reports the colour stored by modify when one is set, otherwise the detail colour converted
    // by bgr_to_rgb.
    if (p == "datawindow.color") return std::to_string(pres_->color.value_or(bgr_to_rgb(d ? d->detail_color : 0)));
    if (p == "datawindow.column.count") return std::to_string(column_count());
    size_t dot = p.find('.');
    if (dot == std::string::npos) return "!";
    // The object name is cut from the request as written to keep its case; lowercasing ASCII keeps
    // the dot at the same position.
    std::string_view obj_name = std::string_view(request).substr(0, dot);
    std::string prop = p.substr(dot + 1);
    ObjectRef obj = find_object(d, obj_name);
    using K = ObjectRef::Kind;
    if (obj.kind == K::None) return "!";
    // A presentation reports its base column's type and id.
    const ColumnDef* col = (obj.kind == K::Column || obj.kind == K::Presentation) ? &d->columns[obj.index] : nullptr;
    if (prop == "name") return obj.kind == K::Presentation ? std::string(obj_name) : obj.name;
    if (prop == "coltype") return col ? column_type_text(col->type, col->width, col->scale) : "!";
    if (prop == "id") return col ? std::to_string(obj.index + 1) : "!";
    if (prop == "type") {
      switch (obj.kind) {
        case K::Column:
        case K::Presentation: return "column";
        case K::Computed: return "compute";
        case K::Line: return "line";
        default: return "text";
      }
    }
    if (prop == "text") {
      if (obj.kind == K::Text) return d->texts[obj.index].text;
      if (obj.kind == K::Header)
        return obj.index >= 0 ? d->columns[obj.index].header : d->computed[-1 - obj.index].header;
      return "!";
    }
    if (prop == "band") {
      if (obj.kind == K::Header) return "header";
      if (obj.kind == K::Text) return d->texts[obj.index].band;
      return obj.kind == K::Line ? d->lines[obj.index].band : "detail";
    }
    if (prop == "x" || prop == "width") {
      bool x = prop == "x";
      switch (obj.kind) {
        case K::Column:
        case K::Header: {
          // Only a header of a computed field has a negative index.
          if (obj.index < 0) {
            const ComputedDef& f = d->computed[-1 - obj.index];
            return std::to_string(x ? f.x : f.display_width);
          }
          const ColumnDef& c = d->columns[obj.index];
          return std::to_string(x ? c.x : c.display_width);
        }
        case K::Computed: return std::to_string(x ? d->computed[obj.index].x : d->computed[obj.index].display_width);
        case K::Text: return std::to_string(x ? d->texts[obj.index].x : d->texts[obj.index].width);
        case K::Line: return std::to_string(x ? d->lines[obj.index].x : d->lines[obj.index].width);
        case K::Presentation:
          // Presentation geometry comes from its position entry; a name with no entry gives "!".
          if (const PositionDef* pos = d->position(obj_name)) return std::to_string(x ? pos->x : pos->display_width);
          return "!";
        default: return "!";
      }
    }
    if (prop == "expression") return obj.kind == K::Computed ? d->computed[obj.index].expression : "!";
    if (is_field_property(prop)) {
      auto field = pres_->fields.find(lower_ascii(obj_name));
      if (field != pres_->fields.end()) {
        auto it = field->second.find(prop);
        if (it != field->second.end())
          return it->second.expression ? it->second.fallback + "\t" + it->second.expression->text()
                                       : it->second.fallback;
      }
      // Without a registration, a column not on screen reports invisible, and every other object
      // reports visible.
      if (prop == "visible") return col && obj.kind == K::Column && !col->on_screen() ? "0" : "1";
      if (prop == "color") return "0";
      if (prop == "background.color") return std::to_string(bgr_to_rgb(d->detail_color));
      // Headers report the header font weight; everything else reports the detail weight.
      return std::to_string(obj.kind == K::Header ? d->header_font.weight : d->detail_font.weight);
    }
    return "!";
  };
  if (parts.size() == 1) return one(parts[0]);
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out += '\n';
    out += one(parts[i]);
  }
  return out;
}

// Applies assignments in order and stops at the first failure, keeping the earlier ones. Listeners
// hear properties_changed once if any presentation property changed, even when a later assignment
// failed. It returns "" on success.
std::string DataWindow::modify(std::string_view spec) {
  std::vector<Assignment> assignments;
  if (std::string err = parse_assignments(spec, assignments); !err.empty()) return err;
  const DataObjectDef* d = def();
  if (!d) return "modify: no data object";
  bool presentation_changed = false;
  std::string error;
  for (const Assignment& a : assignments) {
    std::string name = lower_ascii(a.name);
    if (name == "datawindow.table.select") {
      // Only stored here; listeners are not notified for a select change.
      state_->select_override = a.value;
      continue;
    }
    if (name == "datawindow.readonly") {
      if (iequal_ascii(a.value, "yes"))
        pres_->read_only = true;
      else if (iequal_ascii(a.value, "no"))
        pres_->read_only = false;
      else {
        error = "modify: DataWindow.ReadOnly takes yes or no, not '" + a.value + "'";
        break;
      }
      presentation_changed = true;
      continue;
    }
    if (name == "datawindow.color") {
      auto n = whole_number(a.value);
      if (!n || *n < 0) {
        error = "modify: DataWindow.Color takes a colour number, not '" + a.value + "'";
        break;
      }
      // Negative numbers are rejected and larger ones keep their low 24 bits.
      pres_->color = static_cast<uint32_t>(*n & 0xFFFFFF);
      presentation_changed = true;
      continue;
    }
    size_t dot = name.find('.');
    std::string prop = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    // Apart from the three table-level names, only field properties can be modified.
    if (dot == std::string::npos || !is_field_property(prop)) {
      error = "modify: unknown property " + a.name;
      break;
    }
    ObjectRef obj = find_object(d, std::string_view(a.name).substr(0, dot));
    if (obj.kind == ObjectRef::Kind::None) {
      error = "modify: unknown object " + a.name.substr(0, dot);
      break;
    }
    FieldProperty p;
    // "1<TAB>x > 0" stores fallback "1" and compiles "x > 0". No tab, or nothing after it, leaves
    // only the fallback.
    size_t tab = a.value.find('\t');
    p.fallback = a.value.substr(0, tab);
    if (tab != std::string::npos && tab + 1 < a.value.size()) {
      try {
        p.expression = expr::Expression::compile(std::string_view(a.value).substr(tab + 1), state_->scope);
      } catch (const std::exception& e) {
        error = "modify: " + a.name + ": " + e.what();
        break;
      }
    }
    // Keyed by the object name as typed, lower-cased, so "tno_2" and "tno" are separate entries.
    pres_->fields[name.substr(0, dot)][prop] = std::move(p);
    presentation_changed = true;
  }
  if (presentation_changed && listener_) listener_->properties_changed();
  return error;
}

// Resolves a field property for one row. It looks up the field itself, then the base column of a
// presentation name; if neither is registered, visible is 1, font.weight is the detail weight (400
// with no definition), and others are an empty Value.
std::optional<Value> DataWindow::field_property(int64_t row, std::string_view field, std::string_view prop) const {
  std::string p = lower_ascii(prop);
  if (!is_field_property(p)) return std::nullopt;
  auto id = state_->row_id(row);
  // A row that row_id cannot resolve yields nullopt.
  if (!id) return std::nullopt;
  const FieldProperty* fp = nullptr;
  auto lookup = [&](std::string_view f) {
    auto it = pres_->fields.find(lower_ascii(f));
    if (it == pres_->fields.end()) return;
    auto jt = it->second.find(p);
    if (jt != it->second.end()) fp = &jt->second;
  };
  lookup(field);
  if (!fp && def()) {
    if (int c = presentation_column(*def(), field); c >= 0) lookup(def()->columns[c].name);
  }
  if (!fp) {
    if (p == "visible") return Value(int64_t{1});
    if (p == "font.weight") return Value(int64_t{def() ? def()->detail_font.weight : 400});
    return Value();
  }
  // The expression is evaluated for this row with the window's current row; without one, the
  // fallback text is converted by fallback_value.
  if (fp->expression) return fp->expression->evaluate(StoreRowSource(state_->store, current_), {*id, row});
  return fallback_value(fp->fallback);
}

}  // namespace qf::rt
