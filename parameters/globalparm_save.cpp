// w_globalparm's save and close prompt.
//
// The two grids are written in one unit on sqlca. Their modification state is reset only after
// the commit: when the business grid fails after the system grid's statements succeeded, the
// rollback undoes those statements, and the system grid must still hold its changes so that the
// next attempt writes them again.
//
// Edits still open in a cell are accepted before anything is counted or the system grid switches
// to the save view: an open edit refers to a row number of the view it was typed in, and the save
// view numbers the rows differently (parameter 4 comes in as row 4).
#include "parameters/globalparm_save.h"

#include <string>

#include "host/host.h"
#include "host/parameter_globals.h"
#include "parameters/w_globalparm.h"
#include "runtime/text.h"

namespace qf::parameters::globalparm {

using rt::Value;

namespace {

void warn(rt::Script& s, const char* text) { s.messagebox("警告信息", text, rt::Icon::Exclamation); }

// Accepts the open cell edits of both grids; false when a value rule refused one (it has said why).
bool accept_open_edits(rt::Script& s) {
  const bool system_ok = system_grid(s).dw().accepttext() == 1;
  const bool business_ok = business_grid(s).dw().accepttext() == 1;
  return system_ok && business_ok;
}

bool folder_is_saved(const std::string& folder) {
  const Value& saved = host::globals().gs_dbbakpath;
  return saved.is_string() && saved.str() == folder;
}

// The characters parameter 4's folder may have: what the value column of ts_globalparm holds.
int64_t folder_capacity(rt::Script& s) {
  const rt::DataObjectDef* def = system_grid(s).dw().def();
  const int column = def ? def->column_index("parmvalue") : -1;
  return column >= 0 ? def->columns[column].width : 0;
}

int64_t pending_changes(rt::Script& s) {
  return system_grid(s).dw().modifiedcount() + business_grid(s).dw().modifiedcount();
}

// Writes dw_data through the save view, redraw off while parameter 4 is in it. 1 or -1.
int update_system(rt::Script& s, const std::string& folder) {
  rt::DataWindowControl& control = system_grid(s);
  rt::DataWindow& dw = control.dw();
  control.setredraw(false);
  dw.setfilter(kSaveView);
  dw.filter();
  int result = -1;
  const int64_t row = row_of(dw, 4);
  if (row > 0 && dw.setitem(row, "Parmvalue", Value(folder)) == 1) {
    dw.accepttext();
    result = dw.update(false);
  }
  dw.setfilter(kSystemView);
  dw.filter();
  control.setredraw(true);
  return result;
}

// The host's mirrors from the saved rows of both grids; parameter 4 is the folder as saved.
void refresh_globals(rt::Script& s) {
  for (const rt::DataWindow* grid : {&system_grid(s).dw(), &business_grid(s).dw()})
    for (int64_t row = 1; row <= grid->rowcount(); ++row)
      host::set_parameter_global(id_at(*grid, row), value_at(*grid, row));
  host::set_parameter_global(4, Value(folder_text(s)));
}

}  // namespace

void save_script(rt::Script& s) {
  // The button is disabled for other users, but the close prompt's Yes triggers it directly.
  if (!host::is_administrator()) {
    warn(s, "您不是管理员，不能保存系统参数的设置！");
    return;
  }
  if (!accept_open_edits(s)) return;
  const std::string folder = folder_text(s);
  if (!folder_exists(folder)) {
    warn(s, "您设置的数据库备份默认路径不存在！请重新输入。");
    setfocus(s, s.control("sle_dbbakpath"));
    return;
  }
  // A longer folder would be cut or refused by the database, differently per engine: refused here.
  if (const int64_t capacity = folder_capacity(s); capacity > 0 && rt::text::len(folder) > capacity) {
    const std::string text = "数据库备份默认路径最多" + std::to_string(capacity) + "个字符，您设置的有" +
                             std::to_string(rt::text::len(folder)) + "个！请选择较短的路径。";
    s.messagebox("警告信息", text, rt::Icon::Exclamation);
    setfocus(s, s.control("sle_dbbakpath"));
    return;
  }
  if (pending_changes(s) == 0 && folder_is_saved(folder)) {
    s.messagebox("提示", "您没有做任何修改！不需要保存。");
    return;
  }

  rt::DataWindow& system = system_grid(s).dw();
  rt::DataWindow& business = business_grid(s).dw();
  const int system_result = update_system(s, folder);
  business.accepttext();
  const int business_result = business.update(false);

  rt::Transaction& sqlca = s.sqlca();
  if (system_result == 1 && business_result == 1 && sqlca.commit() == 0) {
    system.reset_update();
    business.reset_update();
    state(s).firstrow_before.reset();  // the saved value is now the one in effect
    refresh_globals(s);
    s.messagebox("提示信息", "保存成功！");
    return;
  }
  sqlca.rollback();
  // A failed commit saved nothing either; it is reported with the first page.
  if (system_result != 1 || business_result == 1) {
    selecttab(s, 1);
    warn(s, "保存系统参数失败！");
  } else {
    selecttab(s, 2);
    warn(s, "保存业务参数失败！");
  }
}

void closequery_script(rt::Script& s) {
  // An edit still open in a cell is a change too; accepted, it is counted (or refused by its rule).
  accept_open_edits(s);
  if (pending_changes(s) == 0 && folder_is_saved(folder_text(s))) {
    s.return_value(Value(int64_t{0}));
    return;
  }
  const int answer = s.messagebox("提示", "是否保存当前所做修改?", rt::Icon::Question, rt::Buttons::YesNoCancel, 3);
  if (answer == 1) {
    s.trigger(s.control("cb_save"), rt::event::clicked, rt::CallTag::plain);
    s.return_value(Value(int64_t{1}));
  } else if (answer == 2) {
    s.trigger(s.control("cb_roll"), rt::event::clicked, rt::CallTag::plain);
    s.return_value(Value(int64_t{0}));
  } else {
    s.return_value(Value(int64_t{1}));
  }
}

}  // namespace qf::parameters::globalparm
