// Parsing and performing the scripted actions of a headless run.
#include "app/actions.h"

#include <algorithm>
#include <map>

#include "app/run_command.h"
#include "runtime/control.h"
#include "runtime/text.h"

namespace qf::app {

namespace {

// Rows a page key moves in a headless grid (a grid on screen moves by what it shows).
constexpr int64_t kPageRows = 20;

const std::map<std::string, int64_t, std::less<>>& key_codes() {
  static const std::map<std::string, int64_t, std::less<>> codes{
      {"Enter", rt::key::enter}, {"Space", rt::key::space},       {"Escape", rt::key::escape},
      {"Up", rt::key::up},       {"Down", rt::key::down},         {"Home", rt::key::home},
      {"End", rt::key::end},     {"PageUp", rt::key::page_up},    {"PageDown", rt::key::page_down},
  };
  return codes;
}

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

int64_t parse_row(const std::string& text, const std::string& action) {
  if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    throw UsageError("bad row number in action '" + action + "'");
  return std::stoll(text);
}

rt::Control& find_control(rt::Window& w, const Action& a) {
  rt::Control* c = w.find_control(a.control);
  if (!c) throw UsageError("unknown control '" + a.control + "' in window " + w.class_name() + " (action '" + a.text + "')");
  return *c;
}

rt::DataWindowControl& find_datawindow(rt::Window& w, const Action& a) {
  auto* dw = dynamic_cast<rt::DataWindowControl*>(&find_control(w, a));
  if (!dw) throw UsageError("control '" + a.control + "' is not a DataWindow (action '" + a.text + "')");
  return *dw;
}

// The first shown column: what a click on a row hits.
std::string first_column(const rt::DataWindowControl& c) {
  if (const rt::DataObjectDef* def = c.dw().def()) {
    for (const auto& col : def->columns)
      if (col.shown) return col.name;
    if (!def->columns.empty()) return def->columns.front().name;
  }
  return "datawindow";
}

// A column or computed field of the control's object.
bool is_field(const rt::DataWindowControl& c, const std::string& name) {
  const rt::DataObjectDef* def = c.dw().def();
  if (!def) return false;
  const std::string lowered = rt::text::lower(name);
  if (def->column_index(lowered) >= 0) return true;
  return std::any_of(def->computed.begin(), def->computed.end(), [&](const auto& f) { return f.name == lowered; });
}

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
  if (index >= 0) return def->columns[index].shown;
  return is_field(c, field);
}

void key_on_datawindow(rt::Runtime& rt, rt::Window& w, rt::DataWindowControl& c, int64_t code) {
  rt.trigger(c, rt::event::dw_keydown, rt::EventArgs{{rt::Value(code), rt::Value(int64_t{0})}});
  if (!w.is_open()) return;
  rt::DataWindow& dw = c.dw();
  const int64_t rows = dw.rowcount();
  if (rows < 1) return;
  const int64_t current = std::max<int64_t>(dw.getrow(), 1);
  int64_t target = current;
  switch (code) {
    case rt::key::up: target = current - 1; break;
    case rt::key::down: target = current + 1; break;
    case rt::key::page_up: target = current - kPageRows; break;
    case rt::key::page_down: target = current + kPageRows; break;
    case rt::key::home: target = 1; break;
    case rt::key::end: target = rows; break;
    default: return;
  }
  target = std::clamp<int64_t>(target, 1, rows);
  if (target != dw.getrow()) dw.scrolltorow(target);
}

}  // namespace

Action parse_action(const std::string& text) {
  const std::vector<std::string> parts = split(text, ':', 3);
  const std::string& verb = parts[0];
  auto need = [&](size_t n) {
    if (parts.size() != n || std::any_of(parts.begin(), parts.end(), [](const std::string& p) { return p.empty(); }))
      throw UsageError("malformed action '" + text + "'");
  };
  Action a{Action::Kind::Close, text, "", "", 0};
  if (verb == "close") {
    need(1);
    return a;
  }
  if (verb == "key") {
    need(3);
    auto it = key_codes().find(parts[2]);
    if (it == key_codes().end()) throw UsageError("unknown key '" + parts[2] + "' in action '" + text + "'");
    a.kind = Action::Kind::Key;
    a.key_code = it->second;
  } else if (verb == "click") {
    need(2);
    a.kind = Action::Kind::Click;
  } else if (verb == "row") {
    need(3);
    parse_row(parts[2], text);
    a.kind = Action::Kind::Row;
  } else if (verb == "dblclick") {
    need(3);
    if (parts[2].rfind("row:", 0) == 0) parse_row(parts[2].substr(4), text);
    a.kind = Action::Kind::DoubleClick;
  } else if (verb == "dump") {
    need(3);
    a.kind = Action::Kind::Dump;
  } else {
    throw UsageError("unknown action '" + text + "'");
  }
  a.control = parts[1];
  if (parts.size() > 2) a.arg = parts[2];
  return a;
}

Json dump_rows(const rt::DataWindowControl& control, const std::vector<std::string>& columns) {
  const rt::DataWindow& dw = control.dw();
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
  return Json{{"event", "rows"}, {"control", control.name()}, {"columns", cols}, {"rows", rows},
              {"current", dw.getrow()}};
}

void perform(rt::Runtime& rt, rt::Window& w, const Action& a, HeadlessServices& out) {
  switch (a.kind) {
    case Action::Kind::Close:
      rt.close_window(w, std::nullopt);
      return;
    case Action::Kind::Key: {
      rt::Control& c = find_control(w, a);
      if (auto* dw = dynamic_cast<rt::DataWindowControl*>(&c)) {
        key_on_datawindow(rt, w, *dw, a.key_code);
      } else if (c.kind() == rt::ObjectKind::SingleLineEdit) {
        rt.trigger(c, rt::event::sle_keydown, rt::EventArgs{{rt::Value(a.key_code), rt::Value(int64_t{0})}});
      } else {
        rt::EventArgs args{{rt::Value(a.key_code), rt::Value(int64_t{0})}};
        if (!rt.trigger(c, rt::event::button_keydown, args).had_script)
          rt.trigger(c, rt::event::button_keydown2, args);
      }
      return;
    }
    case Action::Kind::Click: {
      rt::Control& c = find_control(w, a);
      if (!c.flag("enabled", true) || !c.flag("visible", true)) return;  // a user cannot click it
      if (c.kind() == rt::ObjectKind::CheckBox) c.set("checked", !c.flag("checked", false));
      if (c.kind() == rt::ObjectKind::DataWindow)
        rt.trigger(c, rt::event::dw_clicked, rt::EventArgs{{rt::Value(int64_t{0}), rt::Value(int64_t{0}), rt::Value(int64_t{0})}});
      else
        rt.trigger(c, rt::event::clicked);
      return;
    }
    case Action::Kind::Row: {
      rt::DataWindowControl& c = find_datawindow(w, a);
      const int64_t row = parse_row(a.arg, a.text);
      if (row < 1 || row > c.dw().rowcount())
        throw UsageError("row " + a.arg + " is not shown in " + a.control + " (action '" + a.text + "')");
      rt::EventArgs args{{rt::Value(int64_t{0}), rt::Value(int64_t{0}), rt::Value(row)}, first_column(c), "detail"};
      rt.trigger(c, rt::event::dw_clicked, std::move(args));
      if (w.is_open()) c.dw().scrolltorow(row);
      return;
    }
    case Action::Kind::DoubleClick: {
      rt::DataWindowControl& c = find_datawindow(w, a);
      rt::EventArgs args;
      if (a.arg.rfind("row:", 0) == 0) {
        const int64_t row = parse_row(a.arg.substr(4), a.text);
        if (row < 1 || row > c.dw().rowcount())
          throw UsageError("row " + a.arg.substr(4) + " is not shown in " + a.control + " (action '" + a.text + "')");
        args = rt::EventArgs{{rt::Value(int64_t{0}), rt::Value(int64_t{0}), rt::Value(row)}, first_column(c), "detail"};
      } else {
        if (!header_object_exists(c, a.arg))
          throw UsageError("unknown object '" + a.arg + "' in " + a.control + " (action '" + a.text + "')");
        args = rt::EventArgs{{rt::Value(int64_t{0}), rt::Value(int64_t{0}), rt::Value(int64_t{0})}, a.arg, "header"};
      }
      rt.trigger(c, rt::event::dw_doubleclicked, std::move(args));
      return;
    }
    case Action::Kind::Dump: {
      rt::DataWindowControl& c = find_datawindow(w, a);
      std::vector<std::string> columns = split(a.arg, ',', SIZE_MAX);
      for (const std::string& col : columns)
        if (!is_field(c, col))
          throw UsageError("unknown column '" + col + "' in " + a.control + " (action '" + a.text + "')");
      out.emit(dump_rows(c, columns));
      return;
    }
  }
}

}  // namespace qf::app
