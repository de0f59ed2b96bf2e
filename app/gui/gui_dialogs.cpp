// The catalogue of the library's dialogs for the demo host.
#include "app/gui/gui_dialogs.h"

namespace qf::app {

// Built once, on first call, in menu order. The main window lists every entry but enables only
// those whose class the loaded module provides. Entries of kind None carry an empty parameter, and
// their parameter field is disabled. Structure entries carry a JSON object for the
// object-parameter builder.
const std::vector<DialogEntry>& dialog_catalogue() {
  using P = DialogEntry::Parm;
  static const std::vector<DialogEntry> dialogs = {
      {"w_selectperson", "选择人员（按姓名）", "王,personno,personname,sex,birthdate", P::String},
      {"w_selectpersoncondition", "选择人员（按姓名和条件）", "王,personno,personname;sex=~'1~'", P::String},
      {"w_selectkeeperinfo", "选择看护人（按姓开头）", "王,personno,personname", P::String},
      {"w_selecthostname", "选择户（按户主姓名）", "王,rprno,hostname", P::String},
      {"w_selectrprhost", "选择户籍户主", "2,王,hostname,rprno", P::String},
      {"w_selectcompany", "选择单位", "公司,compno,compname", P::String},
      {"w_select_partyorg", "按党组织名称选择党员", "", P::None},
      {"w_multiselect", "多项选择（代码表）",
       R"({"s_dw":"dddw_gb_polity","s_str":"中国共产党党员,群众","b_group":false})", P::Structure},
      {"w_multiselect_person", "选择多个人员（按姓开头）",
       R"({"ls_data":"王","ls_where":"","list":"d_ds_volunteer_f"})", P::Structure},
      {"w_multiselect_floor", "选择楼门和楼层",
       R"({"s_dw":"dddw_building_select","s_filter":"buildingno = 1","s_str":"2二单元"})", P::Structure},
      {"w_multiperson_select", "选择多个人员", R"({"dataobject":"d_partymember_select"})", P::Structure},
      {"w_globalparm", "系统参数维护", "", P::None},
  };
  return dialogs;
}

}  // namespace qf::app
