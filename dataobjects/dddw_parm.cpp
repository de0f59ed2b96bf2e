// dddw_parm: the two columns and the eleven stored preset rows, in their order.
#include "dataobjects/dddw_parm.h"

#include <utility>

namespace qf::dataobjects {

namespace {

struct Preset {
  int parmid;
  const char* value;
};

const Preset kPresets[] = {
    {1, "50"},       {1, "全部"},       {2, "是"}, {2, "否"},   {3, "每个月末"}, {3, "每个季末"},
    {3, "每个年末"}, {3, "不自动整理"}, {6, "5"},  {6, "当天"}, {6, "不提醒"},
};

}  // namespace

rt::DataObjectDef make_dddw_parm() {
  rt::DataObjectDef def;
  def.name = "dddw_parm";
  def.style = rt::DataObjectDef::Style::Grid;
  rt::ColumnDef value;
  value.name = "parmvalue";
  value.type = rt::ColumnType::Char;
  value.width = 50;
  value.shown = true;
  value.display_width = 626;
  rt::ColumnDef id;
  id.name = "parmid";
  id.type = rt::ColumnType::Number;
  def.columns = {std::move(value), std::move(id)};
  for (const Preset& p : kPresets) def.stored_rows.push_back({rt::Value(p.value), rt::Value(int64_t{p.parmid})});
  def.detail_font = rt::FontDef{"宋体", -9, 400, 134};
  return def;
}

namespace {

// Registers the object when the module is loaded.
const struct Registrar {
  Registrar() { rt::DataObjectRegistry::instance().add(make_dddw_parm()); }
} registrar;

}  // namespace

}  // namespace qf::dataobjects
