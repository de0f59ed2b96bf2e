// w_select_partyorg: the party-organisation picker.
#include "pickers/w_select_partyorg.h"

#include <string>

#include "runtime/class_decl.h"
#include "runtime/control_decl.h"

namespace qf::pickers::w_select_partyorg {

using rt::Value;

namespace {

// Blanks (character 32 only) removed at both ends; tabs and other spaces are part of a code.
std::string trim_blanks(const std::string& text) {
  // Empty text, or text made only of blanks, has no non-blank character and returns "" here.
  // Otherwise find_last_not_of finds one at or after first. Example: "  A01 " gives first 2 and
  // last 4, so substr(2, 3) is "A01".
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

// The window's properties are set before any control exists. The control ids below must match the
// object list given to QF_MODULE_CLASS, where 32799 and 32800 are the buttons whose clicked
// scripts are cancel_script and ok_script.
void create_script(rt::Script& s) {
  rt::set_properties(s.window(), {{"title", "按党组织名称选择党员"},
                                  {"windowtype", "response"},
                                  {"visible", true},
                                  {"icon", "AppIcon!"},
                                  {"width", 1920},
                                  {"height", 760},
                                  {"backcolor", 0x00F0F0F0}});
  const Value font("宋体");
  // Controls are appended in this order. dw_1 declares a dataobject property, so create_controls
  // also calls set_dataobject on it after its properties are set.
  rt::create_controls(
      s, {
             {32788,
              "dw_1",
              rt::ObjectKind::DataWindow,
              "datawindow",
              {{"dataobject", "d_selectpartyorg"},
               {"x", 73},
               {"y", 96},
               {"width", 1733},
               {"height", 150},
               {"border", false}}},
             {32792,
              "st_msg",
              rt::ObjectKind::StaticText,
              "statictext",
              {{"text", ""}, {"facename", font}, {"x", 73}, {"y", 300}, {"width", 1733}, {"height", 72}}},
             {32799,
              "cb_cancel",
              rt::ObjectKind::PictureButton,
              "uo_button",
              {{"picturename", "bmp\\cb_cancel.bmp"},
               {"powertiptext", "取消"},
               {"x", 1482},
               {"y", 460},
               {"width", 324},
               {"height", 120}}},
             {32800,
              "cb_ok",
              rt::ObjectKind::PictureButton,
              "uo_button",
              {{"picturename", "bmp\\cb_ok.bmp"},
               {"powertiptext", "确定"},
               {"x", 1134},
               {"y", 460},
               {"width", 324},
               {"height", 120}}},
             {32802,
              "r_1",
              rt::ObjectKind::Rectangle,
              "rectangle",
              {{"x", 37}, {"y", 48}, {"width", 1806}, {"height", 360}}},
             {32805, "ln_1", rt::ObjectKind::Line, "line", {{"x", 37}, {"y", 432}, {"width", 1806}, {"height", 0}}},
             {32806, "ln_2", rt::ObjectKind::Line, "line", {{"x", 37}, {"y", 436}, {"width", 1806}, {"height", 0}}},
         });
}

void destroy_script(rt::Script& s) { rt::destroy_controls(s); }

void open_script(rt::Script& s) {
  rt::DataWindowControl& dw = s.dw("dw_1");
  // Each step must pass its check before the next one runs. The inserted row's number must be at
  // least 1, so that ok_script has a current row to read.
  s.check(dw.dw().settransobject(&s.sqlca()) == 1);
  s.check(dw.dw().insertrow(0) >= 1);
}

void ok_script(rt::Script& s) {
  rt::DataWindow& dw = s.dw("dw_1").dw();
  const int64_t row = dw.getrow();
  // Both getrow and getitem come from the engine. The check on item guards the dereference below
  // when no value comes back.
  const std::optional<Value> item = dw.getitem(row, "orgname");
  s.check(item.has_value());
  // A null orgname and one made only of blanks both end up as "", which is refused below.
  const std::string code = item->is_null() ? std::string() : trim_blanks(item->to_text());
  if (code.empty()) {
    // No close happens on this path, so the window stays open and the user can pick again.
    s.messagebox("提示", "请选择党组织！");
    return;
  }
  // cb_ok's parent is this window, so the window itself closes, carrying the trimmed code as its
  // one argument.
  s.close_with(s.parent_window(), rt::Argument::of(Value(code)));
}

// ok_script never closes with "", so an opener can tell a cancel from a choice by this value.
void cancel_script(rt::Script& s) { s.close_with(s.parent_window(), rt::Argument::of(Value(""))); }

}  // namespace qf::pickers::w_select_partyorg

// Rows are X(group, object, event, ancestor, body). Events 0, 1 and 38 on the window object 32770
// are create, destroy and open, and event 34 is clicked on the two picture buttons, which name
// uo_button as their ancestor class.
#define W_SELECT_PARTYORG_SCRIPTS(X)                                              \
  X(96, 32770, 0, nullptr, (&qf::pickers::w_select_partyorg::create_script))      \
  X(96, 32770, 1, nullptr, (&qf::pickers::w_select_partyorg::destroy_script))     \
  X(96, 32770, 38, nullptr, (&qf::pickers::w_select_partyorg::open_script))       \
  X(96, 32799, 34, "uo_button", (&qf::pickers::w_select_partyorg::cancel_script)) \
  X(96, 32800, 34, "uo_button", (&qf::pickers::w_select_partyorg::ok_script))
// The object list is in id order with the window 32770 first, and it holds every control id
// created in create_script. Each script row becomes an exported __fn_96_<object>_<event> entry.
QF_MODULE_CLASS(w_select_partyorg, 96, (32770, 32788, 32792, 32799, 32800, 32802, 32805, 32806),
                W_SELECT_PARTYORG_SCRIPTS)
