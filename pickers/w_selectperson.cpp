// w_selectperson: the person picker.
#include "pickers/w_selectperson.h"

#include "runtime/text.h"

namespace qf::pickers::selectperson {

void open_script(rt::Script& s) {
  rt::Window& w = s.window();
  s.control("st_1").set("backcolor", w.get("backcolor"));
  rt::DataWindow& dw = s.dw("dw_1").dw();
  dw.settransobject(&s.sqlca());

  // A parameter ending in ",0" asks for no not-found message; the "0" goes, its comma stays.
  std::string parm = s.message().stringparm;
  bool show_message = true;
  if (rt::text::right(parm, 2) == ",0") {
    show_message = false;
    parm = rt::text::left(parm, rt::text::pos(parm, ",0"));
  }
  if (refuse_quote(s, parm, "名称中不能包含单引号,请重新修改名称", 0)) return;
  if (!split_parameter(s, parm)) return;

  const std::string search = s.at(state(s).is_column, 1).to_text();
  const std::string where = dw.describe("DataWindow.Table.Select") +
                            "  AND IsDeath <> ~'1~' AND TC_GE_PersonInfo.IsSave<>~'1~' " +
                            "AND PersonName Like ~'%" + search + "%~'";
  modify_select(s, where);
  const int64_t rows = dw.retrieve();
  dw.modify("DataWindow.ReadOnly=Yes");
  report_found(s, rows, "人", "没有找到符合条件的人。请先在个人信息或社区相关人员中录入此人。", show_message, 0);
}

}  // namespace qf::pickers::selectperson

#define W_SELECTPERSON_SCRIPTS(X) \
  QF_SINGLE_PICKER_SCRIPTS(101, qf::pickers::selectperson::policy, &qf::pickers::selectperson::open_script, X)
QF_MODULE_CLASS(w_selectperson, 101, QF_SINGLE_PICKER_OBJECTS, W_SELECTPERSON_SCRIPTS)
