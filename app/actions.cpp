// Parsing and performing the scripted actions of a headless run.
#include "app/actions.h"

#include <algorithm>

#include "app/run_command.h"
#include "runtime/control.h"
#include "runtime/text.h"

namespace qf::app {

namespace {

// Lines a page key moves in a headless list (a list on screen moves by the lines it shows).
constexpr int64_t kPageLines = 20;

// Maps the key names an action may use to runtime key codes. The lookup is case-sensitive, so
// "Enter" is accepted and "enter" is refused as an unknown key.
const std::map<std::string, int64_t, std::less<>>& key_codes() {
  static const std::map<std::string, int64_t, std::less<>> codes{
      {"Enter", rt::key::enter}, {"Space", rt::key::space},    {"Escape", rt::key::escape},
      {"Up", rt::key::up},       {"Down", rt::key::down},      {"Home", rt::key::home},
      {"End", rt::key::end},     {"PageUp", rt::key::page_up}, {"PageDown", rt::key::page_down},
  };
  return codes;
}

// Splits s at sep into at most max_parts pieces. Once max_parts - 1 separators are used, the rest
// of the string, separators included, becomes the last piece. For example,
// split("edit:dw_1:2:name:a:b", ':', 5) gives "edit", "dw_1", "2", "name", "a:b". Empty pieces are
// kept, so "a,,b" with ',' gives "a", "", "b". With max_parts 1 the loop never runs and the whole
// string is returned; SIZE_MAX splits at every separator.
std::vector<std::string> split(const std::string& s, char sep, size_t max_parts) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (parts.size() + 1 < max_parts) {
    size_t at = s.find(sep, start);
    if (at == std::string::npos) break;
    parts.push_back(s.substr(start, at - start));
    start = at + 1;
  }
  parts.push_back(s.substr(start));
  return parts;
}

// Accepts only 1 to 12 ASCII digits, with no sign or spaces. Twelve digits stay far inside the
// int64_t range, so stoll cannot overflow here. Leading zeros are taken, so "007" gives 7. Zero
// passes; range checks are left to the callers.
int64_t parse_number(const std::string& text, const std::string& action) {
  if (text.empty() || text.size() > 12 ||
      !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    throw UsageError("bad number '" + text + "' in action '" + action + "'");
  return std::stoll(text);
}

// How each verb splits: the number of ':'-separated parts, and whether the last may be empty.
struct VerbShape {
  Action::Kind kind;
  // Counts the verb itself, so "key:dw_1:Enter" has 3 parts.
  size_t parts;
  // Only the last part may be empty; "type:sle_1:" then types an empty text.
  bool last_may_be_empty;
};

// The part counts fix how many arguments follow the control: edit takes row, column and text;
// focus takes row and column; select takes column and shown value. Tab's second part is a page
// number, not a control. Because split stops at the part count, the last argument keeps any ':'
// inside it, so "type:sle_1:a:b" types "a:b".
const std::map<std::string, VerbShape, std::less<>>& verbs() {
  static const std::map<std::string, VerbShape, std::less<>> v{
      {"key", {Action::Kind::Key, 3, false}},     {"click", {Action::Kind::Click, 2, false}},
      {"row", {Action::Kind::Row, 3, false}},     {"dblclick", {Action::Kind::DoubleClick, 3, false}},
      {"close", {Action::Kind::Close, 1, false}}, {"dump", {Action::Kind::Dump, 3, false}},
      {"check", {Action::Kind::Check, 3, false}}, {"edit", {Action::Kind::Edit, 5, true}},
      {"focus", {Action::Kind::Focus, 4, false}}, {"type", {Action::Kind::Type, 3, true}},
      {"tab", {Action::Kind::Tab, 2, false}},     {"select", {Action::Kind::Select, 4, true}},
  };
  return v;
}

// Turns a missing control into a UsageError that names the window and the action, rather than
// handing back a null pointer.
rt::Control& find_control(rt::Window& w, const std::string& name, const Action& a) {
  rt::Control* c = w.find_control(name);
  if (!c) throw UsageError("unknown control '" + name + "' in window " + w.class_name() + " (action '" + a.text + "')");
  return *c;
}

// The control must exist and be a DataWindowControl. An existing control of another kind is a
// separate error.
rt::DataWindowControl& find_datawindow(rt::Window& w, const std::string& name, const Action& a) {
  auto* dw = dynamic_cast<rt::DataWindowControl*>(&find_control(w, name, a));
  if (!dw) throw UsageError("control '" + name + "' is not a DataWindow (action '" + a.text + "')");
  return *dw;
}

// Rows are 1-based and must lie within the DataWindow's current rowcount. "0" passes parse_number
// but fails here, and on an empty list every row number fails.
int64_t shown_row(const rt::DataWindowControl& c, const std::string& text, const Action& a) {
  const int64_t row = parse_number(text, a.text);
  if (row < 1 || row > c.dw().rowcount())
    throw UsageError("row " + text + " is not shown in " + c.name() + " (action '" + a.text + "')");
  return row;
}

// A column or computed field of the object.
bool is_field(const rt::DataWindow& dw, const std::string& name) {
  // Without a data object definition, no name counts as a field.
  const rt::DataObjectDef* def = dw.def();
  if (!def) return false;
  // The lowered name is what is matched. So "PersonNo" finds a column or computed field stored as
  // "personno".
  const std::string lowered = rt::text::lower(name);
  if (def->column_index(lowered) >= 0) return true;
  return std::any_of(def->computed.begin(), def->computed.end(), [&](const auto& f) { return f.name == lowered; });
}

// column_number gives a 1-based column number and 0 for an unknown name. The 1-based number is
// what edit_cell takes and what the callers turn into columns[column - 1].
int column_of(const rt::DataWindowControl& c, const std::string& name, const Action& a) {
  const int column = c.dw().column_number(name);
  if (column == 0) throw UsageError("unknown column '" + name + "' in " + c.name() + " (action '" + a.text + "')");
  return column;
}

// Decides whether a non-row double-click target exists. First, any text object of that name
// matches, ignoring case. Failing that, a name ending in "_t" stands for the header of the field
// named by the rest. For example, "personno_t" with no such text object checks field "personno". A
// column wins over a computed field of the same name, and a column counts only when it is on
// screen.
bool header_object_exists(const rt::DataWindowControl& c, const std::string& name) {
  const rt::DataObjectDef* def = c.dw().def();
  if (!def) return false;
  const std::string lowered = rt::text::lower(name);
  for (const auto& t : def->texts)
    if (rt::text::lower(t.name) == lowered) return true;
  if (rt::text::right(lowered, 2) != "_t") return false;
  // Shown columns and computed fields have a header text named after them; hidden columns have none.
  const std::string field = rt::text::left(lowered, rt::text::len(lowered) - 2);
  const int index = def->column_index(field);
  if (index >= 0) return def->columns[index].on_screen();
  return is_field(c.dw(), field);
}

}  // namespace

// The verb is the text up to the first ':', or the whole text when there is none. Too few parts is
// malformed; too many cannot happen, because extras stay in the last part. Every part after the
// verb must be non-empty, except an allowed empty last one. So "row:dw_1:" is refused, while
// "edit:dw_1:2:name:" edits to an empty text.
Action parse_action(const std::string& text) {
  const std::string verb = text.substr(0, text.find(':'));
  auto it = verbs().find(verb);
  if (it == verbs().end()) throw UsageError("unknown action '" + text + "'");
  const VerbShape& shape = it->second;
  std::vector<std::string> parts = split(text, ':', shape.parts);
  if (parts.size() != shape.parts) throw UsageError("malformed action '" + text + "'");
  for (size_t i = 1; i < parts.size(); ++i)
    if (parts[i].empty() && !(shape.last_may_be_empty && i + 1 == parts.size()))
      throw UsageError("malformed action '" + text + "'");

  Action a;
  a.kind = shape.kind;
  a.text = text;
  // "tab:2" names no control. The page number's form is checked now; whether the page exists is
  // checked by perform against the open window.
  if (a.kind == Action::Kind::Tab) {
    parse_number(parts[1], text);
    a.args = {parts[1]};
    return a;
  }
  if (parts.size() > 1) a.control = parts[1];
  // Arguments are the parts after the control. The min keeps "close", which has a single part, at
  // empty args.
  a.args.assign(parts.begin() + std::min<size_t>(2, parts.size()), parts.end());
  switch (a.kind) {
    case Action::Kind::Key: {
      // The key name is resolved here, so perform only reads a.key_code.
      auto code = key_codes().find(a.args[0]);
      if (code == key_codes().end()) throw UsageError("unknown key '" + a.args[0] + "' in action '" + text + "'");
      a.key_code = code->second;
      break;
    }
    case Action::Kind::Row:
    case Action::Kind::Check:
    case Action::Kind::Edit:
    // Only the number's form is checked here; whether the row is shown depends on the open window
    // and is checked in perform.
    case Action::Kind::Focus: parse_number(a.args[0], text); break;
    case Action::Kind::DoubleClick:
      // dblclick has 3 parts, so "dblclick:dw_1:row:3" keeps "row:3" as one argument. Only that
      // form carries a number; any other argument is a header object name, checked when performed.
      if (a.args[0].rfind("row:", 0) == 0) parse_number(a.args[0].substr(4), text);
      break;
    default: break;
  }
  return a;
}

// Walks rows 1..rowcount and, in each, the requested names in the given order. A name with a
// column number above 0 is read with getitem; any other name is evaluated as a computed field. A
// missing value becomes JSON null. "current" is the list's getrow().
Json dump_rows(const std::string& name, const rt::DataWindow& dw, const std::vector<std::string>& columns) {
  Json rows = Json::array();
  for (int64_t r = 1; r <= dw.rowcount(); ++r) {
    Json row = Json::array();
    for (const std::string& col : columns) {
      std::optional<rt::Value> v = dw.column_number(col) > 0 ? dw.getitem(r, col) : dw.evaluate_field(r, col);
      row.push_back(v ? to_json(*v) : Json(nullptr));
    }
    rows.push_back(std::move(row));
  }
  Json cols = Json::array();
  for (const std::string& c : columns) cols.push_back(c);
  return Json{{"event", "rows"}, {"control", name}, {"columns", cols}, {"rows", rows}, {"current", dw.getrow()}};
}

// Reports a refused action as an "ignored" event instead of throwing, so the script goes on with
// its next action.
void ActionDriver::ignored(const Action& a, const std::string& reason) {
  out_.emit(Json{{"event", "ignored"}, {"action", a.text}, {"reason", reason}});
}

// The first action on a window creates its input; later actions reuse it, keyed by the window's
// address.
input::WindowInput& ActionDriver::input_of(rt::Window& w) {
  // Kept for as long as the driver lives: an action on a dialog can open another one, whose
  // actions run while the first one's input is still at work.
  std::unique_ptr<input::WindowInput>& in = inputs_[&w];
  if (!in) in = std::make_unique<input::WindowInput>(rt_, w);
  return *in;
}

// Close, Focus, Type, Tab and Select are handled inline; the other kinds go to their own methods.
// Every lookup failure throws UsageError before any input is given.
void ActionDriver::perform(rt::Window& w, const Action& a) {
  input::WindowInput& in = input_of(w);
  switch (a.kind) {
    case Action::Kind::Close: in.close(); return;
    case Action::Kind::Key: return key(w, a);
    case Action::Kind::Click: return click(w, a);
    case Action::Kind::Row: return row(w, a);
    case Action::Kind::DoubleClick: return double_click(w, a);
    case Action::Kind::Dump: return dump(w, a);
    case Action::Kind::Check: return check(w, a);
    case Action::Kind::Edit: {
      rt::DataWindowControl& c = find_datawindow(w, a.control, a);
      edit(w, a, shown_row(c, a.args[0], a), a.args[1], a.args[2]);
      return;
    }
    case Action::Kind::Focus: {
      rt::DataWindowControl& c = find_datawindow(w, a.control, a);
      const int64_t row = shown_row(c, a.args[0], a);
      const int column = column_of(c, a.args[1], a);
      // column - 1 turns the 1-based column number into an index. The definition's own column name
      // is passed on, not the name as written in the action.
      in.move_to(c, row, c.dw().def()->columns[column - 1].name);
      return;
    }
    case Action::Kind::Type: {
      rt::Control& c = find_control(w, a.control, a);
      // Only a SingleLineEdit takes typing. A false return from the input is reported as
      // "disabled".
      if (c.kind() != rt::ObjectKind::SingleLineEdit)
        throw UsageError("control '" + a.control + "' takes no typing (action '" + a.text + "')");
      if (!in.type(c, a.args[0])) ignored(a, "disabled");
      return;
    }
    case Action::Kind::Tab: {
      // Only the first Tab control in the window's control order is used. Its pages are the
      // TabPage controls whose parent it is. With 3 pages, "tab:4" throws. The page is set through
      // the "selectedtab" property rather than through the input.
      const int64_t page = parse_number(a.args[0], a.text);
      for (const auto& c : w.controls()) {
        if (c->kind() != rt::ObjectKind::Tab) continue;
        int64_t pages = 0;
        for (const auto& p : w.controls())
          if (p->kind() == rt::ObjectKind::TabPage && p->parent() == c.get()) ++pages;
        if (page < 1 || page > pages)
          throw UsageError("tab page " + a.args[0] + " does not exist (action '" + a.text + "')");
        c->set("selectedtab", page);
        return;
      }
      throw UsageError("window " + w.class_name() + " has no tab control (action '" + a.text + "')");
    }
    // The shown text is searched in the column's drop-down child: the first row whose
    // display_column text equals it gives its data_column value. That value is then written with
    // edit, as typing it would. Rows whose shown value is null are skipped, and a missing stored
    // value writes an empty text.
    case Action::Kind::Select: {
      rt::DataWindowControl& c = find_datawindow(w, a.control, a);
      const std::string& column = a.args[0];
      column_of(c, column, a);
      rt::DataWindow* child = c.dw().getchild(column);
      if (!child) throw UsageError("column '" + column + "' has no drop-down list (action '" + a.text + "')");
      const rt::DataObjectDef* def = c.dw().def();
      const rt::EditStyle& style = def->columns[def->column_index(column)].edit;
      for (int64_t r = 1; r <= child->rowcount(); ++r) {
        std::optional<rt::Value> shown = child->getitem(r, style.display_column);
        if (shown && !shown->is_null() && shown->to_text() == a.args[1]) {
          std::optional<rt::Value> stored = child->getitem(r, style.data_column);
          // The current row, or row 1 when getrow is below 1. On an empty list, row 1 exceeds
          // rowcount 0, so the action throws.
          const int64_t row = std::max<int64_t>(c.dw().getrow(), 1);
          if (row > c.dw().rowcount()) throw UsageError("no row to choose in (action '" + a.text + "')");
          edit(w, a, row, column, stored ? stored->to_text() : std::string());
          return;
        }
      }
      throw UsageError("'" + a.args[1] + "' is not in the list of " + column + " (action '" + a.text + "')");
    }
  }
}

void ActionDriver::key(rt::Window& w, const Action& a) {
  rt::Control& c = find_control(w, a.control, a);
  // A fixed page_lines of 20 is passed, so PageUp and PageDown move by 20 lines in a headless
  // list.
  input_of(w).key(c, input::KeyPress{.code = a.key_code, .page_lines = kPageLines});
}

void ActionDriver::click(rt::Window& w, const Action& a) {
  rt::Control& c = find_control(w, a.control, a);
  // takes_input is checked first, so a control that takes no input is never clicked. Both refusals
  // are reported as "disabled".
  if (!input::WindowInput::takes_input(c) || !input_of(w).click(c)) ignored(a, "disabled");
}

void ActionDriver::row(rt::Window& w, const Action& a) {
  rt::DataWindowControl& c = find_datawindow(w, a.control, a);
  const int64_t row = shown_row(c, a.args[0], a);
  // A row is clicked on its first field, as a user clicking the row's first cell would.
  if (!input_of(w).click_list(c, row, input::WindowInput::first_field(c))) ignored(a, "disabled");
}

// "row:N" double-clicks the first field of row N. Any other argument is a header object and is
// passed with row 0.
void ActionDriver::double_click(rt::Window& w, const Action& a) {
  rt::DataWindowControl& c = find_datawindow(w, a.control, a);
  int64_t row = 0;
  std::string object = a.args[0];
  if (a.args[0].rfind("row:", 0) == 0) {
    row = shown_row(c, a.args[0].substr(4), a);
    object = input::WindowInput::first_field(c);
  } else if (!header_object_exists(c, a.args[0])) {
    throw UsageError("unknown object '" + a.args[0] + "' in " + a.control + " (action '" + a.text + "')");
  }
  if (!input_of(w).double_click_list(c, row, object)) ignored(a, "disabled");
}

void ActionDriver::edit(rt::Window& w, const Action& a, int64_t row, const std::string& column,
                        const std::string& text) {
  // The control and column are looked up before the enabled and read-only checks, so an unknown
  // column is a usage error even on a disabled list. A disabled list is reported before a
  // read-only one.
  rt::DataWindowControl& c = find_datawindow(w, a.control, a);
  const int col = column_of(c, column, a);
  if (!c.flag("enabled", true)) return ignored(a, "disabled");
  if (c.dw().read_only()) return ignored(a, "read-only");
  input_of(w).edit_cell(c, row, col, text);
}

// The first CheckBox column only shows that the list has a check box at all. The field actually
// ticked comes from check_box_field for that row.
void ActionDriver::check(rt::Window& w, const Action& a) {
  rt::DataWindowControl& c = find_datawindow(w, a.control, a);
  const int64_t row = shown_row(c, a.args[0], a);
  const rt::DataObjectDef* def = c.dw().def();
  auto box = std::find_if(def->columns.begin(), def->columns.end(),
                          [](const rt::ColumnDef& col) { return col.edit.kind == rt::EditStyle::Kind::CheckBox; });
  if (box == def->columns.end())
    throw UsageError("control '" + a.control + "' has no check box column (action '" + a.text + "')");
  const std::string shown_as = input::WindowInput::check_box_field(c, row);
  std::optional<rt::Value> visible = c.dw().field_property(row, shown_as, "visible");
  // Only a numeric "visible" of 0 counts as hidden. A null, missing or non-numeric value leaves
  // the check box shown.
  if (visible && !visible->is_null() && visible->is_numeric() && visible->to_double() == 0)
    throw UsageError("row " + a.args[0] + " of " + a.control + " shows no check box (action '" + a.text + "')");
  if (!input_of(w).tick(c, row)) ignored(a, "disabled");
}

void ActionDriver::dump(rt::Window& w, const Action& a) {
  // CONTROL.COLUMN names the drop-down list of a column.
  const size_t dot = a.control.find('.');
  // Without a dot, substr(0, npos) is the whole name. With "dw_1.sex", the control is dw_1 and the
  // drop-down child of column sex is dumped.
  rt::DataWindowControl& c = find_datawindow(w, a.control.substr(0, dot), a);
  rt::DataWindow* dw = &c.dw();
  if (dot != std::string::npos) {
    dw = c.dw().getchild(a.control.substr(dot + 1));
    if (!dw) throw UsageError("'" + a.control + "' is not a drop-down list (action '" + a.text + "')");
  }
  // The column list is split at every ',', and each name must be a column or computed field before
  // anything is emitted. The event carries the control as written, including any ".COLUMN".
  std::vector<std::string> columns = split(a.args[0], ',', SIZE_MAX);
  for (const std::string& col : columns)
    if (!is_field(*dw, col))
      throw UsageError("unknown column '" + col + "' in " + a.control + " (action '" + a.text + "')");
  out_.emit(dump_rows(a.control, *dw, columns));
}

}  // namespace qf::app
