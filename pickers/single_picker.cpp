// The single-picker family: the scripts every member shares, the open script that each member's
// policy steers, and the property paths Object.DataWindow.Table.Select / .Sort over describe and
// modify.
#include "pickers/single_picker.h"

#include <optional>

#include "host/host.h"
#include "runtime/control_decl.h"
#include "runtime/text.h"

namespace qf::pickers {

using rt::Value;

PickerState& state(rt::Script& s) { return s.window().instance<PickerState>(); }

std::string object_table_select(const rt::DataWindow& dw) { return dw.describe("DataWindow.Table.Select"); }

bool set_object_table_select(rt::DataWindow& dw, std::string_view select) {
  // modify reads ~ escapes inside its quoted value; escaping the statement's own ~ and ' makes it
  // arrive exactly as given.
  std::string spec = "DataWindow.Table.Select='";
  for (char c : select) {
    if (c == '~' || c == '\'') spec += '~';
    spec += c;
  }
  spec += '\'';
  return dw.modify(spec).empty();
}

namespace {

rt::DataWindow& list(rt::Script& s) { return s.dw("dw_1").dw(); }

// The user's text inside modify's quoted value: its ~ doubled, so that it reaches the SQL as typed
// instead of escaping the character after it.
std::string as_modify_text(const std::string& text) {
  std::string escaped;
  for (char c : text) {
    if (c == '~') escaped += '~';
    escaped += c;
  }
  return escaped;
}

std::string decimal_text(int64_t n) { return std::to_string(n); }

void set_status(rt::Script& s, const std::string& text) {
  rt::Window* main = s.not_null(host::globals().w_main);
  if (!main) return;
  s.call(*main, "wf_setstatus", {rt::Argument::of(Value(text))}, rt::CallTag::plain);
}

void close_picker(rt::Script& s, int close_value) {
  if (close_value == kNoCloseValue)
    s.close(s.parent_window());
  else
    s.close_with(s.parent_window(), rt::Argument::of(Value(int64_t{close_value})));
}

// The quote test: a single quote in text shows the policy's message and closes; true when the
// open script must stop.
bool refuse_quote(rt::Script& s, const std::string& text, const PickerPolicy& p) {
  if (rt::text::pos(text, "'") == 0) return false;
  s.messagebox("提示", p.quote_message);
  close_picker(s, p.refuse_close);
  return true;
}

// gf_substr: true when it succeeded (the pieces replace `pieces`).
bool split(const std::string& text, std::string_view separator, std::vector<Value>& pieces) {
  int64_t count = 0;
  return host::gf_substr(Value(text), separator, pieces, count) == 0;
}

// What the parameter yields besides is_column.
struct Reading {
  bool stop = false;  // the open script ends here (message shown and window closed, or silently)
  bool show_not_found = true;
  std::vector<Value> parts;  // NamesCondition: the names part and the caller's condition
};

Reading read_parameter(rt::Script& s, const PickerPolicy& p) {
  PickerState& st = state(s);
  Reading r;
  std::string parm = s.message().stringparm;
  switch (p.parameter) {
    case Parameter::NamesQuiet:
      // A parameter ending in ",0" asks for no not-found message; the "0" goes, its comma stays.
      if (rt::text::right(parm, 2) == ",0") {
        r.show_not_found = false;
        parm = rt::text::left(parm, rt::text::pos(parm, ",0"));
      }
      [[fallthrough]];
    case Parameter::Names: r.stop = refuse_quote(s, parm, p) || !split(parm, ",", st.is_column); return r;
    case Parameter::NamesCondition:
      if (!split(parm, ";", r.parts)) {
        r.stop = true;
        return r;
      }
      split(s.at(r.parts, 1).to_text(), ",", st.is_column);  // a second failure is not tested
      r.stop = refuse_quote(s, s.at(st.is_column, 1).to_text(), p);
      return r;
    case Parameter::FirstPosition: {
      // Here the split comes before the quote test, whose message wins over a failed split.
      const bool split_ok = split(parm, ",", st.is_column);
      r.stop = refuse_quote(s, parm, p) || !split_ok;
      if (!r.stop) st.ii_firstcolumn = rt::text::to_integer(s.at(st.is_column, 1).to_text());
      return r;
    }
  }
  return r;
}

// Narrows and fills the list; answers the rows found (-1 when the retrieval failed).
int64_t fill_list(rt::Script& s, const PickerPolicy& p, Reading& r) {
  PickerState& st = state(s);
  rt::DataWindow& dw = list(s);
  const bool first_position = p.parameter == Parameter::FirstPosition;
  const std::string text = s.at(st.is_column, first_position ? 2 : 1).to_text();
  switch (p.search) {
    case Search::SelectFragments: {
      std::string select =
          dw.describe("DataWindow.Table.Select") + p.search_before + as_modify_text(text) + p.search_after;
      if (p.parameter == Parameter::NamesCondition) select += s.at(r.parts, 2).to_text();
      // A statement that modify refuses (a caller's condition with a bare quote, say) must not
      // leave the list retrieving the unnarrowed SELECT: it counts as a failed retrieval.
      const bool accepted = dw.modify("DataWindow.Table.Select ='" + select + "'").empty();
      const int64_t rows = accepted ? dw.retrieve() : -1;
      dw.modify("DataWindow.ReadOnly=Yes");
      return rows;
    }
    case Search::Filter: {
      dw.retrieve();
      dw.setfilter(std::string(p.search_before) + text + p.search_after);
      dw.filter();
      const int64_t rows = dw.rowcount();
      dw.modify("DataWindow.ReadOnly=Yes");
      return rows;
    }
    case Search::ColumnLike: {
      const std::string column = s.at(st.is_column, 3).to_text();
      const std::string select = object_table_select(dw);
      const char* joint = rt::text::pos(rt::text::lower(select), "where") > 0 ? " AND " : " WHERE ";
      s.check(set_object_table_select(dw, select + joint + column + p.search_before + text + p.search_after));
      dw.modify("DataWindow.ReadOnly=yes");
      return dw.retrieve();
    }
  }
  return -1;
}

}  // namespace

void create_script(rt::Script& s, const PickerPolicy& p) {
  rt::Window& w = s.window();
  rt::set_properties(w, {{"title", p.title}, {"width", 3566}, {"height", 1904}, {"backcolor", 0x00F0F0F0}});
  const bool hscroll = p.hscroll;
  rt::create_controls(
      s, {
             {32779,
              "st_1",
              rt::ObjectKind::StaticText,
              "statictext",
              {{"text", p.hint}, {"facename", "宋体"}, {"x", 18}, {"y", 1676}, {"width", 2500}, {"height", 72}}},
             {32796,
              "dw_1",
              rt::ObjectKind::DataWindow,
              "datawindow",
              {{"dataobject", p.dataobject},
               {"x", 18},
               {"y", 16},
               {"width", 3511},
               {"height", 1620},
               {"hscrollbar", hscroll},
               {"vscrollbar", true},
               {"livescroll", hscroll}}},
             {32799,
              "cb_exit",
              rt::ObjectKind::PictureButton,
              "uo_button",
              {{"picturename", "bmp\\cb_cancel.bmp"},
               {"powertiptext", "不选择返回"},
               {"x", 3205},
               {"y", 1660},
               {"width", 324},
               {"height", 120}}},
             {32800,
              "cb_ok",
              rt::ObjectKind::PictureButton,
              "uo_button",
              {{"picturename", "bmp\\cb_ok.bmp"},
               {"powertiptext", "确认选择的人"},
               {"x", 2862},
               {"y", 1660},
               {"width", 324},
               {"height", 120},
               {"default", true}}},
         });
}

void destroy_script(rt::Script& s) { rt::destroy_controls(s); }

void open_script(rt::Script& s, const PickerPolicy& p) {
  rt::Window& w = s.window();
  if (p.recolor_hint) s.control("st_1").set("backcolor", w.get("backcolor"));
  list(s).settransobject(&s.sqlca());

  Reading r = read_parameter(s, p);
  if (r.stop) return;
  const int64_t rows = fill_list(s, p, r);
  if (rows >= 1) {
    rt::DataWindow& dw = list(s);
    dw.selectrow(0, false);
    dw.selectrow(1, true);
    set_status(s, "找到符合条件的共：" + decimal_text(rows) + p.found_suffix);
    return;
  }
  if (r.show_not_found) s.messagebox("提示信息", p.not_found);
  close_picker(s, p.refuse_close);
}

void key_script(rt::Script& s) {
  const Value key = s.arg(0);
  const int64_t code = key.is_numeric() ? static_cast<int64_t>(key.to_double()) : -1;
  if (code == rt::key::escape) s.close(s.parent_window());
  if (code == rt::key::space || code == rt::key::enter)
    s.trigger(s.control("cb_ok"), rt::event::clicked, rt::CallTag::plain);
}

void rowfocus_script(rt::Script& s) {
  const Value current = s.arg(0);
  if (current.is_null() || current.to_double() < 1) return;
  const auto row = static_cast<int64_t>(current.to_double());
  rt::DataWindow& dw = list(s);
  dw.selectrow(0, false);
  dw.selectrow(row, true);
  set_status(s, "当前记录：" + decimal_text(row) + "/" + decimal_text(dw.rowcount()));
  state(s).il_row = row;
}

void header_sort_script(rt::Script& s, const PickerPolicy&) {
  if (s.dwo_name() == "datawindow") return;
  rt::DataWindow& dw = list(s);
  if (dw.getrow() < 1) return;
  if (s.dwo_band() != "header") return;
  const std::string& dwo = s.dwo_name();
  const std::string name = rt::text::left(dwo, rt::text::len(dwo) - 2);  // header texts are <column>_t
  const std::string current = dw.describe("DataWindow.Table.Sort");
  std::string next = name + " A";
  if (current == name + " A") next = name + " D";
  dw.setsort(next);
  dw.sort();
  // The highlight moved with its row; the current row follows it (raising rowfocuschanged), so that
  // Enter, Space and OK hand back the row the user sees highlighted.
  if (const int64_t highlighted = dw.getselectedrow(0); highlighted > 0 && highlighted != dw.getrow())
    dw.scrolltorow(highlighted);
}

void exit_script(rt::Script& s, const PickerPolicy& p) { close_picker(s, p.exit_close); }

namespace {

// Reads one item of the chosen row as the text the opener receives, by the column's type; nullopt
// leaves the value slot as it was (unknown column or type).
std::optional<Value> read_item(rt::Script& s, rt::DataWindow& dw, int64_t row, const std::string& column) {
  // describe reads blanks as separators, so " personno" would report personno's type; only a name
  // the DataWindow knows as a column is read.
  if (dw.column_number(column) == 0) return std::nullopt;
  const std::string type = rt::text::lower(rt::text::left(dw.describe(column + ".ColType"), 4));
  if (type != "char" && type != "long" && type != "numb" && type != "deci" && type != "date") return std::nullopt;
  std::optional<Value> item = dw.getitem(row, column);
  if (!item) {
    if (type == "char" || type == "date") s.abort();
    s.raise(rt::error::item_read);  // a numeric read that failed
    return Value{};
  }
  if (item->is_null()) return Value{};
  if (type == "char") return Value(rt::text::trim(item->to_text()));
  return Value(item->to_text());  // numbers in decimal digits, dates as yyyy-mm-dd
}

}  // namespace

void ok_script(rt::Script& s, const PickerPolicy& p) {
  PickerState& st = state(s);
  // No current row: the open script stopped before filling the list (a parameter too short for
  // it). There is nothing to hand back, and closing would tell the opener otherwise.
  if (st.il_row < 1) return;
  rt::DataWindow& dw = list(s);
  for (int64_t i = p.first_column; i <= static_cast<int64_t>(st.is_column.size()); ++i) {
    Value& column = s.at(st.is_column, i);
    if (p.strip_qualifier) {
      // "tc_ge_rpr.hostname" served the SQL; the opener gets the name the DataWindow knows.
      const std::string name = column.to_text();
      if (int64_t dot = rt::text::pos(name, "."); dot > 0) column = Value(rt::text::mid(name, dot + 1));
    }
    std::optional<Value> item = read_item(s, dw, st.il_row, column.to_text());
    if (!item) continue;
    if (static_cast<int64_t>(st.is_value.size()) < i) st.is_value.resize(i, Value(""));
    st.is_value[i - 1] = std::move(*item);
  }
  rt::Window& self = s.parent_window();
  if (rt::Window* opener = self.opener()) {
    s.call(*opener, "wf_setvalue",
           {rt::Argument::of_array(st.is_column), rt::Argument::of_array(st.is_value),
            rt::Argument::of(Value(st.ii_firstcolumn))},
           rt::CallTag::with_arguments);
  }
  close_picker(s, p.ok_close);
}

}  // namespace qf::pickers
