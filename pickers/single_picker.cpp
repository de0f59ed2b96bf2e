// The scripts every single picker shares, and the helpers their open scripts are built from.
#include "pickers/single_picker.h"

#include "frame/controls.h"
#include "host/host.h"
#include "runtime/text.h"

namespace qf::pickers {

using rt::Value;

PickerState& state(rt::Script& s) { return s.window().instance<PickerState>(); }

namespace {

rt::DataWindow& list(rt::Script& s) { return s.dw("dw_1").dw(); }

std::string decimal_text(int64_t n) { return std::to_string(n); }

}  // namespace

void set_status(rt::Script& s, const std::string& text) {
  rt::Window* main = s.not_null(host::globals().w_main);
  if (!main) return;
  s.call(*main, "wf_setstatus", {rt::Argument::of(Value(text))}, rt::CallTag::t11e8);
}

void close_picker(rt::Script& s, int close_value) {
  if (close_value == kNoCloseValue)
    s.close(s.parent_window());
  else
    s.close_with(s.parent_window(), rt::Argument::of(Value(int64_t{close_value})));
}

bool refuse_quote(rt::Script& s, const std::string& text, const char* message, int close_value) {
  if (rt::text::pos(text, "'") == 0) return false;
  s.messagebox("提示", message);
  close_picker(s, close_value);
  return true;
}

bool split_parameter(rt::Script& s, const std::string& parm) {
  int64_t count = 0;
  return host::gf_substr(Value(parm), ",", state(s).is_column, count) == 0;
}

void modify_select(rt::Script& s, const std::string& select) {
  list(s).modify("DataWindow.Table.Select ='" + select + "'");
}

void report_found(rt::Script& s, int64_t rows, const char* found_suffix, const char* not_found, bool show_message,
                  int close_value) {
  if (rows >= 1) {
    rt::DataWindow& dw = list(s);
    dw.selectrow(0, false);
    dw.selectrow(1, true);
    set_status(s, "找到符合条件的共：" + decimal_text(rows) + found_suffix);
    return;
  }
  if (show_message) s.messagebox("提示信息", not_found);
  close_picker(s, close_value);
}

void create_script(rt::Script& s, const PickerPolicy& p) {
  rt::Window& w = s.window();
  frame::set_properties(w, {{"title", p.title}, {"width", 3566}, {"height", 1904}, {"backcolor", 0x00F0F0F0}});
  const bool hscroll = p.hscroll;
  frame::create_controls(
      s, {
             {32779, "st_1", rt::ObjectKind::StaticText, "statictext",
              {{"text", p.hint}, {"facename", "宋体"}, {"x", 18}, {"y", 1676}, {"width", 2500}, {"height", 72}}},
             {32796, "dw_1", rt::ObjectKind::DataWindow, "datawindow",
              {{"dataobject", p.dataobject},
               {"x", 18},
               {"y", 16},
               {"width", 3511},
               {"height", 1620},
               {"hscrollbar", hscroll},
               {"vscrollbar", true},
               {"livescroll", hscroll}}},
             {32799, "cb_exit", rt::ObjectKind::PictureButton, "uo_button",
              {{"picturename", "bmp\\cb_cancel.bmp"}, {"powertiptext", "不选择返回"}, {"x", 3205}, {"y", 1660},
               {"width", 324}, {"height", 120}}},
             {32800, "cb_ok", rt::ObjectKind::PictureButton, "uo_button",
              {{"picturename", "bmp\\cb_ok.bmp"}, {"powertiptext", "确认选择的人"}, {"x", 2862}, {"y", 1660},
               {"width", 324}, {"height", 120}, {"default", true}}},
         });
}

void destroy_script(rt::Script& s) { frame::destroy_controls(s); }

void key_script(rt::Script& s) {
  const Value key = s.arg(0);
  const int64_t code = key.is_numeric() ? static_cast<int64_t>(key.to_double()) : -1;
  if (code == rt::key::escape) s.close(s.parent_window());
  if (code == rt::key::space || code == rt::key::enter)
    s.trigger(s.control("cb_ok"), rt::event::clicked, rt::CallTag::t11e8);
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

void header_sort_script(rt::Script& s) {
  if (s.dwo_name() == "datawindow") return;
  rt::DataWindow& dw = list(s);
  if (dw.getrow() < 1) return;
  if (s.dwo_band() != "header") return;
  const std::string& dwo = s.dwo_name();
  const std::string name = rt::text::left(dwo, rt::text::len(dwo) - 2);
  const std::string current = dw.describe("DataWindow.Table.Sort");
  std::string next = name + " A";
  if (current == name + " A") next = name + " D";
  dw.setsort(next);
  dw.sort();
}

void exit_script(rt::Script& s, const PickerPolicy& p) { close_picker(s, p.exit_close); }

namespace {

// Reads one item of the chosen row as the text the opener receives, by the column's type; nullopt
// leaves the value slot as it was (unknown column or type).
std::optional<Value> read_item(rt::Script& s, rt::DataWindow& dw, int64_t row, const std::string& column) {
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
  rt::DataWindow& dw = list(s);
  for (int64_t i = p.first_column; i <= static_cast<int64_t>(st.is_column.size()); ++i) {
    Value& column = s.at(st.is_column, i);
    if (p.strip_qualifier) {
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
           rt::CallTag::t1234);
  }
  close_picker(s, p.ok_close);
}

}  // namespace qf::pickers
