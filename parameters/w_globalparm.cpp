// w_globalparm: the window's controls and layout, open and roll-back, help, the link, exit, the
// helpers its script files share, and the class declaration with every script of the window.
//
// The controls are built the way their objects nest: the window's create builds tab_1 and the
// buttons, tab_1's create builds the pages, each page's create builds its own controls; destroy
// releases them in the same nesting. The window's control array thus holds them in creation (and
// object id) order: tab_1, tabpage_1 with its five controls, tabpage_2 with dw_work, the buttons.
//
// Parameters are found by their parmid, not by row position. With the table as documented
// (ids 1 to 4, 5 onwards without gaps, 101) both give the same rows; by id, a missing or extra row
// can never make a rule or the host's globals read another parameter's value.
#include "parameters/w_globalparm.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "host/host.h"
#include "host/parameter_globals.h"
#include "parameters/globalparm_rules.h"
#include "parameters/globalparm_save.h"
#include "runtime/class_decl.h"
#include "runtime/control_decl.h"
#include "runtime/text.h"

namespace qf::parameters::globalparm {

using rt::Value;

namespace {

// Both pages and the tab share this back color with the window, so tab_1 and its pages show as one
// surface.
constexpr int64_t kBackColor = 0x00F0F0F0;
const Value kFont("宋体");
constexpr int64_t kFontSize = -9;         // points
constexpr int64_t kLinkColor = 0xFF0000;  // RGB(0,0,255) as R + 256*G + 65536*B

}  // namespace

// The per-window State survives between events. first_rows_rule records the old gs_firstrow in it,
// restore_firstrow puts that value back, and save_script drops it once the new value is committed.
State& state(rt::Script& s) { return s.window().instance<State>(); }

// Both grids use d_globalparm. They show different parameters only through the filter views that
// read_grids and update_system apply, so every rule reaches its grid through these two lookups by
// control name.
rt::DataWindowControl& system_grid(rt::Script& s) { return s.dw("dw_data"); }
rt::DataWindowControl& business_grid(rt::Script& s) { return s.dw("dw_work"); }

// The field is trimmed here, so the existence check, the length check, the comparison with
// gs_dbbakpath and the value that gets saved all see the same text.
std::string folder_text(rt::Script& s) { return rt::text::trim(s.control("sle_dbbakpath").text_of("text")); }

// The error_code overload makes a missing or unreadable path answer false instead of throwing. The
// empty test keeps "" from counting as a folder.
bool folder_exists(const std::string& path) {
  if (path.empty()) return false;
  std::error_code ec;
  return std::filesystem::is_directory(path, ec);
}

// Answers 0 when the row does not exist or parmid is null. The id is truncated from a double, so
// 5.0 gives 5. No rule switches on 0, so such a row falls to the default cases.
int64_t id_at(const rt::DataWindow& dw, int64_t row) {
  std::optional<Value> id = dw.getitem(row, "parmid");
  if (!id || id->is_null()) return 0;
  return static_cast<int64_t>(id->to_double());
}

// Searches rows 1 to rowcount in order. A duplicated id gives its first row, and an absent id
// gives 0, which every caller tests with row > 0 before writing.
int64_t row_of(const rt::DataWindow& dw, int64_t id) {
  for (int64_t row = 1; row <= dw.rowcount(); ++row)
    if (id_at(dw, row) == id) return row;
  return 0;
}

// A row that getitem cannot read yields a null Value rather than failing. refresh_globals then
// passes that null on to the host.
Value value_at(const rt::DataWindow& dw, int64_t row) {
  std::optional<Value> v = dw.getitem(row, "parmvalue");
  return v ? *v : Value();
}

// Null when the id has no row. business_rules reads a null parameter 8 as nothing to agree with
// and takes the edit.
Value value_of(const rt::DataWindow& dw, int64_t id) {
  const int64_t row = row_of(dw, id);
  return row > 0 ? value_at(dw, row) : Value();
}

// Focus is set as a window property naming the control, so the control must already exist under
// that name.
void setfocus(rt::Script& s, rt::Control& c) { s.window().set("focus", c.name()); }

// Page numbers follow the creation order in tab_create_script: 1 is the system page, 2 the
// business page.
void selecttab(rt::Script& s, int64_t page) { s.control("tab_1").set("selectedtab", page); }

void uf_setenabled(rt::Control& button, bool on) { button.set("enabled", on); }

// Undoes only a change made by confirming "全部" and not yet saved. For example, gs_firstrow "1000"
// becomes "全部" on confirmation and goes back to "1000" here. Clearing the slot makes a second call
// do nothing.
void restore_firstrow(rt::Script& s) {
  State& st = state(s);
  if (!st.firstrow_before) return;
  host::globals().gs_firstrow = *st.firstrow_before;
  st.firstrow_before.reset();
}

// --- create and destroy ------------------------------------------------------------------------------

void create_script(rt::Script& s) {
  // A response window: it is modal and titled, with the control menu that lets closequery run on
  // close.
  rt::set_properties(s.window(), {{"title", "系统参数维护"},
                                  {"icon", "maintab.ico"},
                                  {"windowtype", "response"},
                                  {"center", true},
                                  {"titlebar", true},
                                  {"controlmenu", true},
                                  {"width", 2720},
                                  {"height", 1830},
                                  {"backcolor", kBackColor}});
  // tab_1 is created on its own, and its create is triggered before any button exists. This is
  // what places the pages and their controls ahead of the buttons in the control array.
  rt::create_controls(s, {{32788,
                           "tab_1",
                           rt::ObjectKind::Tab,
                           "tab",
                           {{"x", 18},
                            {"y", 16},
                            {"width", 2670},
                            {"height", 1500},
                            {"selectedtab", 1},
                            {"facename", kFont},
                            {"textsize", kFontSize},
                            {"backcolor", kBackColor}}}});
  s.trigger(s.control("tab_1"), rt::event::create, rt::CallTag::plain);
  // The four buttons share y 1556 and a width of 324. Their x values step by 342 (1338, 1680,
  // 2022, 2364), which leaves an 18-unit gap between neighbours.
  auto button = [](uint16_t id, const char* name, const char* picture, const char* tip, int64_t x) {
    return rt::ControlDecl{
        id,
        name,
        rt::ObjectKind::PictureButton,
        "uo_button",
        {{"picturename", picture}, {"powertiptext", tip}, {"x", x}, {"y", 1556}, {"width", 324}, {"height", 120}}};
  };
  rt::create_controls(s, {button(32814, "cb_exit", "bmp\\cb_exit.bmp", "退出参数设置", 2364),
                          button(32815, "cb_help", "bmp\\cb_help.bmp", "查看帮助", 2022),
                          button(32816, "cb_roll", "bmp\\cb_roll.bmp", "取消修改", 1680),
                          button(32817, "cb_save", "bmp\\cb_save.bmp", "保存当前设置", 1338)});
}

void tab_create_script(rt::Script& s) {
  // Every page is declared with tab_1 as its parent, so the pages live inside the tab rather than
  // directly on the window.
  auto page = [](uint16_t id, const char* name, const char* text, const char* picture, const char* tip) {
    return rt::ControlDecl{id,
                           name,
                           rt::ObjectKind::TabPage,
                           "userobject",
                           {{"text", text}, {"picturename", picture}, {"powertiptext", tip}, {"backcolor", kBackColor}},
                           "tab_1"};
  };
  // Each page's create runs before the next page is declared, so tabpage_1's five controls come
  // before tabpage_2 in creation order.
  rt::create_controls(s, {page(32795, "tabpage_1", "系统参数设置", "bmp\\subscribe.ico", "设置系统管理的参数")});
  s.trigger(s.control("tabpage_1"), rt::event::create, rt::CallTag::plain);
  rt::create_controls(s, {page(32811, "tabpage_2", "业务参数设置", "bmp\\maintab.ico", "设置与业务有关的参数")});
  s.trigger(s.control("tabpage_2"), rt::event::create, rt::CallTag::plain);
}

void system_page_create_script(rt::Script& s) {
  using K = rt::ObjectKind;
  const std::string page = "tabpage_1";
  // Every control here names tabpage_1 as its parent. The object ids must match those listed in
  // the class declaration so their scripts get bound.
  rt::create_controls(s, {
                             {32799,
                              "shl_1",
                              K::StaticHyperLink,
                              "statichyperlink",
                              {{"text", "6、同步参数维护（包括：服务器IP地址、端口号、同步用户等）"},
                               {"pointer", "HyperLink!"},
                               {"underline", true},
                               {"textcolor", kLinkColor},
                               {"facename", kFont},
                               {"textsize", kFontSize},
                               {"x", 18},
                               {"y", 820},
                               {"width", 2500},
                               {"height", 72}},
                              page},
                             {32802,
                              "cb_selectpath",
                              K::CommandButton,
                              "commandbutton",
                              {{"text", "选择..."},
                               {"facename", kFont},
                               {"textsize", kFontSize},
                               {"x", 2190},
                               {"y", 644},
                               {"width", 300},
                               {"height", 100}},
                              page},
                             {32804,
                              "sle_dbbakpath",
                              K::SingleLineEdit,
                              "singlelineedit",
                              {{"text", "C:\\"},
                               {"facename", kFont},
                               {"textsize", kFontSize},
                               {"x", 1020},
                               {"y", 648},
                               {"width", 1150},
                               {"height", 92},
                               {"limit", 50}},
                              page},
                             {32807,
                              "st_1",
                              K::StaticText,
                              "statictext",
                              {{"text", "5、数据库备份的默认路径设置："},
                               {"facename", kFont},
                               {"textsize", kFontSize},
                               {"backcolor", kBackColor},
                               {"x", 18},
                               {"y", 660},
                               {"width", 1000},
                               {"height", 72}},
                              page},
                             {32809,
                              "dw_data",
                              K::DataWindow,
                              "datawindow",
                              {{"dataobject", "d_globalparm"},
                               {"x", 18},
                               {"y", 24},
                               {"width", 2610},
                               {"height", 560},
                               {"vscrollbar", true},
                               {"border", true}},
                              page},
                         });
}

void business_page_create_script(rt::Script& s) {
  // dw_work is the only control on tabpage_2, which is why it is much taller than dw_data.
  rt::create_controls(s, {{32812,
                           "dw_work",
                           rt::ObjectKind::DataWindow,
                           "datawindow",
                           {{"dataobject", "d_globalparm"},
                            {"x", 18},
                            {"y", 24},
                            {"width", 2610},
                            {"height", 1340},
                            {"vscrollbar", true},
                            {"border", true}},
                           "tabpage_2"}});
}

// Releases the child controls of whichever page raised the event, so both pages can share this one
// script.
void page_destroy_script(rt::Script& s) { s.window().destroy_children(s.self()); }

// The pages are destroyed before tab_1 releases its children, so each page's controls are gone
// before the page itself goes. This mirrors the nesting used at create.
void tab_destroy_script(rt::Script& s) {
  s.trigger(s.control("tabpage_1"), rt::event::destroy, rt::CallTag::plain);
  s.trigger(s.control("tabpage_2"), rt::event::destroy, rt::CallTag::plain);
  s.window().destroy_children(s.self());
}

// tab_1's tree is released first; destroy_controls then releases what remains, such as the
// buttons.
void destroy_script(rt::Script& s) {
  s.trigger(s.control("tab_1"), rt::event::destroy, rt::CallTag::plain);
  rt::destroy_controls(s);
}

// --- open and roll-back ------------------------------------------------------------------------------

namespace {

// Open steps 1 and 2 without the sort: both grids editable, bound, read and filtered.
void read_grids(rt::Script& s) {
  // ReadOnly is switched off for every user, so non-administrators can still edit cells but cannot
  // save them. Binding both grids to sqlca lets save_script commit or roll back their updates as
  // one unit.
  for (auto [grid, view] : {std::pair{&system_grid(s), kSystemView}, std::pair{&business_grid(s), kBusinessView}}) {
    rt::DataWindow& dw = grid->dw();
    dw.modify("DataWindow.ReadOnly=No");
    dw.settransobject(&s.sqlca());
    dw.retrieve();
    dw.setfilter(view);
    dw.filter();
  }
}

// Open step 3: saving is the administrator's; everybody else is told so.
void administrator_test(rt::Script& s) {
  // Only cb_save is disabled. closequery's Yes can still trigger it, which is why save_script
  // repeats this test.
  const bool administrator = host::is_administrator();
  uf_setenabled(s.control("cb_save"), administrator);
  if (!administrator) s.messagebox("警告信息", "您不是管理员，不能修改系统参数的设置！", rt::Icon::Exclamation);
}

// Open step 4: parameter 4 into the folder field; null, empty or a failed select keep its text.
void read_folder(rt::Script& s) {
  // Parameter 4 is read straight from the table, not from a grid. A failed select, no row, a null
  // or an empty value leaves the field's current text as it is.
  std::optional<std::vector<Value>> row = s.sqlca().select_one("Select ParmValue From TS_GlobalParm Where ParmID =4 ");
  if (!row || row->empty()) return;
  const Value& folder = row->front();
  if (folder.is_null() || folder.to_text().empty()) return;
  s.control("sle_dbbakpath").set("text", folder.to_text());
}

}  // namespace

// The order matters: the grids must be read before sorting and before the folder field is filled.
void open_script(rt::Script& s) {
  read_grids(s);
  business_grid(s).dw().sort();  // by the grid's own criteria: d_globalparm has none
  administrator_test(s);
  read_folder(s);
}

// Retrieving again drops every unsaved edit in both grids, and the folder field is reloaded from
// the database. closequery's No triggers this script before the window closes.
void roll_script(rt::Script& s) {
  read_grids(s);
  restore_firstrow(s);
  administrator_test(s);
  read_folder(s);
}

// --- help, link, exit ----------------------------------------------------------------------------

void help_script(rt::Script& s) { s.rt().services().show_help(kHelpFile, kHelpTopic); }

// find_class is passed to s.check before anything else. The window then opens modally with the
// button's parent window as its owner.
void link_script(rt::Script& s) {
  s.check(s.rt().find_class("w_datasynchro") != nullptr);
  s.rt().open_modal("w_datasynchro", std::nullopt, &s.parent_window());
}

// Closes the parent window of the button rather than the button's own object.
void exit_script(rt::Script& s) { s.close(s.parent_window()); }

}  // namespace qf::parameters::globalparm

// The class: the window, tab_1, the pages and the controls that own scripts or are listed in the
// class definition, each with its scripts. The window derives from the plain window class; the
// four buttons are uo_button, whose clicked behaviour runs first.
#define W_GLOBALPARM_SCRIPTS(X)                                                               \
  X(107, 32770, 0, nullptr, (&qf::parameters::globalparm::create_script))                     \
  X(107, 32770, 1, nullptr, (&qf::parameters::globalparm::destroy_script))                    \
  X(107, 32770, 38, nullptr, (&qf::parameters::globalparm::open_script))                      \
  X(107, 32770, 24, nullptr, (&qf::parameters::globalparm::closequery_script))                \
  X(107, 32788, 0, nullptr, (&qf::parameters::globalparm::tab_create_script))                 \
  X(107, 32788, 1, nullptr, (&qf::parameters::globalparm::tab_destroy_script))                \
  X(107, 32795, 0, nullptr, (&qf::parameters::globalparm::system_page_create_script))         \
  X(107, 32795, 1, nullptr, (&qf::parameters::globalparm::page_destroy_script))               \
  X(107, 32799, 34, nullptr, (&qf::parameters::globalparm::link_script))                      \
  X(107, 32802, 34, nullptr, (&qf::parameters::globalparm::browse_script))                    \
  X(107, 32804, 59, nullptr, (&qf::parameters::globalparm::folder_keydown_script))            \
  X(107, 32804, 43, nullptr, (&qf::parameters::globalparm::folder_losefocus_script))          \
  X(107, 32809, 47, nullptr, (&qf::parameters::globalparm::system_itemchanged_script))        \
  X(107, 32809, 49, nullptr, (&qf::parameters::globalparm::system_itemfocuschanged_script))   \
  X(107, 32811, 0, nullptr, (&qf::parameters::globalparm::business_page_create_script))       \
  X(107, 32811, 1, nullptr, (&qf::parameters::globalparm::page_destroy_script))               \
  X(107, 32812, 47, nullptr, (&qf::parameters::globalparm::business_itemchanged_script))      \
  X(107, 32812, 49, nullptr, (&qf::parameters::globalparm::business_itemfocuschanged_script)) \
  X(107, 32814, 34, "uo_button", (&qf::parameters::globalparm::exit_script))                  \
  X(107, 32815, 34, "uo_button", (&qf::parameters::globalparm::help_script))                  \
  X(107, 32816, 34, "uo_button", (&qf::parameters::globalparm::roll_script))                  \
  X(107, 32817, 34, "uo_button", (&qf::parameters::globalparm::save_script))
// Class 107 lists the window (32770) and every control id given to create_controls. Each script
// row binds one function to an object id and an event number, so a control whose id changes loses
// its scripts unless both places change together.
QF_MODULE_CLASS(w_globalparm, 107,
                (32770, 32788, 32795, 32799, 32802, 32804, 32807, 32809, 32811, 32812, 32814, 32815, 32816, 32817),
                W_GLOBALPARM_SCRIPTS)
