// w_multiperson_select: the party-member multi-select dialog.
#include "multiselect/w_multiperson_select.h"

#include <optional>
#include <string>

#include "runtime/class_decl.h"
#include "runtime/control_decl.h"
#include "runtime/text.h"

namespace qf::multiselect::w_multiperson_select {

using rt::Value;

namespace {

// This is compared with the caller's data object name after lowercasing, so it must stay
// lowercase.
constexpr const char* kPartyList = "d_partymember_select";

rt::DataWindow& list(rt::Script& s) { return s.dw("dw_1").dw(); }

// The tick column holds 1 for ticked; any other value, null included, is not ticked.
bool ticked(const std::optional<Value>& v) {
  if (!v || v->is_null()) return false;
  // Either numeric 1 or the text "1" after trimming counts as ticked. For example, " 1 " is ticked
  // but "01" is not.
  return v->is_numeric() ? v->to_double() == 1 : rt::text::trim(v->to_text()) == "1";
}

// Ticked rows among the shown rows, leaving out one row (0 = none).
int64_t shown_ticks(const rt::DataWindow& dw, int64_t except = 0) {
  // The row passed in except is left out so that a caller can count it by its new value.
  int64_t n = 0;
  for (int64_t r = 1; r <= dw.rowcount(); ++r)
    if (r != except && ticked(dw.getitem(r, "checked"))) ++n;
  return n;
}

// Ticked rows held back by the filter in force.
int64_t held_back_ticks(const rt::DataWindow& dw) {
  int64_t n = 0;
  // Reads the rows of the filter buffer, which the filter in force keeps out of view.
  for (int64_t r = 1; r <= dw.filteredcount(); ++r)
    if (ticked(dw.getitem(r, "checked", rt::Buffer::Filter))) ++n;
  return n;
}

void show_total(rt::Script& s, int64_t total) {
  s.control("st_message").set("text", "您共选择了" + std::to_string(total) + "位人员");
}

void show_matches(rt::Script& s) {
  s.control("st_info").set("text", "提示:共有" + std::to_string(list(s).rowcount()) + "位符合条件的人员");
}

// Applies one narrowing; it replaces whatever narrowing was in force.
void narrow(rt::Script& s, const std::string& filter) {
  rt::DataWindow& dw = list(s);
  s.check(dw.setfilter(filter) == 1);
  s.check(dw.filter() == 1);
  show_matches(s);
}

void set_all(rt::Script& s, int64_t tick) {
  rt::DataWindow& dw = list(s);
  // Only the shown rows change. Rows held back by a filter keep their ticks.
  for (int64_t r = 1; r <= dw.rowcount(); ++r) s.check(dw.setitem(r, "checked", Value(tick)) == 1);
}

void close_unfiltered(rt::Script& s, const char* result) {
  rt::DataWindow& dw = list(s);
  // A pending cell edit is accepted first, and the filter is then cleared, so no row stays held
  // back when the dialog closes. The parent window closes with "1" or "0" as its result.
  dw.accepttext();
  s.check(dw.setfilter("") == 1);
  s.check(dw.filter() == 1);
  s.close_with(s.parent_window(), rt::Argument::of(Value(result)));
}

}  // namespace

// Wraps the text in single quotes and puts a tilde before each tilde and quote. For example,
// O'Neil becomes 'O~'Neil'.
std::string quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '~' || c == '\'') out += '~';
    out += c;
  }
  return out + "'";
}

void create_script(rt::Script& s) {
  rt::set_properties(
      s.window(),
      {{"title", "选择多个人员"}, {"icon", "AppIcon!"}, {"width", 3200}, {"height", 1900}, {"backcolor", 0x00F0F0F0}});
  const Value font("宋体");
  // All four buttons share one row, one size and the uo_button class; only the id, name, picture
  // and x differ.
  auto button = [](uint16_t id, const char* name, const char* picture, int x) {
    return rt::ControlDecl{id,
                           name,
                           rt::ObjectKind::PictureButton,
                           "uo_button",
                           {{"picturename", picture}, {"x", x}, {"y", 1660}, {"width", 324}, {"height", 120}}};
  };
  // These object ids are the ones the script table below binds scripts to. shl_party starts
  // hidden, and open_script shows it only for the party list.
  rt::create_controls(
      s, {
             {32779,
              "shl_party",
              rt::ObjectKind::StaticHyperLink,
              "statichyperlink",
              {{"text", "按党组织选择"},
               {"pointer", "HyperLink!"},
               {"facename", font},
               {"x", 2500},
               {"y", 40},
               {"width", 600},
               {"height", 72},
               {"visible", false}}},
             {32796,
              "st_info",
              rt::ObjectKind::StaticText,
              "statictext",
              {{"text", ""}, {"facename", font}, {"x", 37}, {"y", 1580}, {"width", 1400}, {"height", 64}}},
             {32797,
              "st_message",
              rt::ObjectKind::StaticText,
              "statictext",
              {{"text", ""}, {"facename", font}, {"x", 37}, {"y", 1680}, {"width", 1400}, {"height", 64}}},
             {32799,
              "sle_personname",
              rt::ObjectKind::SingleLineEdit,
              "singlelineedit",
              {{"text", ""}, {"facename", font}, {"x", 900}, {"y", 28}, {"width", 700}, {"height", 92}}},
             {32801,
              "st_1",
              rt::ObjectKind::StaticText,
              "statictext",
              {{"text", "按姓名查找要选择的人员："},
               {"facename", font},
               {"x", 37},
               {"y", 40},
               {"width", 850},
               {"height", 72}}},
             button(32803, "cb_cancel", "bmp\\cb_cancel.bmp", 2830),
             button(32804, "cb_ok", "bmp\\cb_ok.bmp", 2490),
             button(32805, "cb_all", "bmp\\cb_all.bmp", 1810),
             button(32806, "cb_none", "bmp\\cb_none.bmp", 2150),
             {32808,
              "dw_1",
              rt::ObjectKind::DataWindow,
              "datawindow",
              {{"x", 37}, {"y", 150}, {"width", 3117}, {"height", 1400}, {"vscrollbar", true}, {"livescroll", true}}},
         });
}

void destroy_script(rt::Script& s) { rt::destroy_controls(s); }

void open_script(rt::Script& s) {
  // The caller must pass its own DataWindow control. Anything else, including a datastore, is
  // refused with a message, and the window closes.
  auto* caller = dynamic_cast<rt::DataWindowControl*>(s.message().powerobjectparm.get());
  if (!caller || caller->kind() != rt::ObjectKind::DataWindow) {
    s.messagebox("错误", "传入的参数不是数据窗口!", rt::Icon::StopSign);
    s.close(s.window());
    return;
  }
  rt::DataWindowControl& dw_1 = s.dw("dw_1");
  const std::string object = caller->dw().dataobject();
  // dw_1 takes the caller's data object first and then shares its data. Ticks made in the dialog
  // are therefore made in the caller's rows.
  s.check(dw_1.set_dataobject(object));
  s.check(caller->dw().sharedata(dw_1.dw()) == 1);
  show_total(s, shown_ticks(dw_1.dw()));
  show_matches(s);
  s.control("shl_party").set("visible", rt::text::lower(object) == kPartyList);
}

void party_script(rt::Script& s) {
  // The party organization window opens modal, with this window as its parent. A null result or a
  // blank code changes nothing.
  std::optional<rt::Argument> chosen = s.rt().open_modal("w_select_partyorg", std::nullopt, &s.window());
  const std::string code = chosen ? rt::text::trim(chosen->value.to_text()) : std::string();
  if (code.empty()) return;
  // A text code is compared as text: unquoted, a code such as 001 would be read as the number 1.
  const std::string type = list(s).describe("orgno.ColType");
  narrow(s, "orgno = " + (type.rfind("char", 0) == 0 ? quoted(code) : code));
}

void name_modified_script(rt::Script& s) {
  const std::string name = rt::text::trim(s.control("sle_personname").text_of("text"));
  // Example: the name Li gives personname like 'Li%'. An empty name gives '%', which matches every
  // row whose personname is not null. This replaces any party narrowing in force.
  narrow(s, "personname like " + quoted(name + "%"));
}

void all_script(rt::Script& s) {
  set_all(s, 1);
  rt::DataWindow& dw = list(s);
  // Every shown row is now ticked, so the total is the shown rows plus the ticks held back by the
  // filter.
  show_total(s, dw.rowcount() + held_back_ticks(dw));
}

void none_script(rt::Script& s) {
  set_all(s, 0);
  // Only the ticks held back by the filter remain.
  show_total(s, held_back_ticks(list(s)));
}

void button_key_script(rt::Script& s) {
  // Escape on cb_all or cb_none acts as a click on cb_cancel.
  if (s.arg(0).is_numeric() && static_cast<int64_t>(s.arg(0).to_double()) == rt::key::escape)
    s.trigger(s.control("cb_cancel"), rt::event::clicked, rt::CallTag::plain);
}

void itemchanged_script(rt::Script& s) {
  rt::DataWindow& dw = list(s);
  dw.accepttext();
  if (rt::text::lower(s.dwo_name()) != "checked") return;
  // The changed row is counted by its new value, whatever its old one was.
  const int64_t row = static_cast<int64_t>(s.arg(0).to_double());
  const bool now = rt::text::trim(s.arg(1).to_text()) == "1";
  show_total(s, shown_ticks(dw, row) + (now ? 1 : 0) + held_back_ticks(dw));
}

void rowfocus_script(rt::Script& s) {
  rt::DataWindow& dw = list(s);
  // All row highlights are cleared, then the new current row given as argument 0 is highlighted.
  dw.selectrow(0, false);
  dw.selectrow(static_cast<int64_t>(s.arg(0).to_double()), true);
}

void ok_script(rt::Script& s) { close_unfiltered(s, "1"); }

void cancel_script(rt::Script& s) { close_unfiltered(s, "0"); }

}  // namespace qf::multiselect::w_multiperson_select

// Each entry binds a script function to an object id of this class and an event number. The
// window's own scripts sit under 32770, and the other ids are the controls made by create_script.
#define W_MULTIPERSON_SELECT_SCRIPTS(X)                                                     \
  X(95, 32770, 0, "w_response", (&qf::multiselect::w_multiperson_select::create_script))    \
  X(95, 32770, 1, "w_response", (&qf::multiselect::w_multiperson_select::destroy_script))   \
  X(95, 32770, 38, "w_response", (&qf::multiselect::w_multiperson_select::open_script))     \
  X(95, 32779, 34, nullptr, (&qf::multiselect::w_multiperson_select::party_script))         \
  X(95, 32799, 44, nullptr, (&qf::multiselect::w_multiperson_select::name_modified_script)) \
  X(95, 32803, 34, "uo_button", (&qf::multiselect::w_multiperson_select::cancel_script))    \
  X(95, 32804, 34, "uo_button", (&qf::multiselect::w_multiperson_select::ok_script))        \
  X(95, 32805, 50, nullptr, (&qf::multiselect::w_multiperson_select::button_key_script))    \
  X(95, 32805, 34, "uo_button", (&qf::multiselect::w_multiperson_select::all_script))       \
  X(95, 32806, 52, nullptr, (&qf::multiselect::w_multiperson_select::button_key_script))    \
  X(95, 32806, 34, "uo_button", (&qf::multiselect::w_multiperson_select::none_script))      \
  X(95, 32808, 60, nullptr, (&qf::multiselect::w_multiperson_select::rowfocus_script))      \
  X(95, 32808, 47, nullptr, (&qf::multiselect::w_multiperson_select::itemchanged_script))
// Registers the class with the window's id and every control id used in create_script.
QF_MODULE_CLASS(w_multiperson_select, 95, (32770, 32779, 32796, 32797, 32799, 32801, 32803, 32804, 32805, 32806, 32808),
                W_MULTIPERSON_SELECT_SCRIPTS)
