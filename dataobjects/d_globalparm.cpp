// d_globalparm: columns, layout, fonts and colours, the SELECT and the update rules.
//
// The SELECT orders by parmid. The maintenance window reads the rows as parameters 1, 2, 3, 101
// and so on, and a database returns rows without ORDER BY in whatever order it keeps them (a
// server that writes an updated row elsewhere returns it last), so the order is asked for.
#include "dataobjects/d_globalparm.h"

#include <string>
#include <utility>

namespace qf::dataobjects {

namespace {

struct Column {
  const char* name;
  rt::ColumnType type;
  int width;  // characters of a char column
  const char* header;
  int x;
  int display_width;
};

const Column kColumns[] = {
    {"parmid", rt::ColumnType::Long, 0, "参数编号", 9, 229},
    {"parmname", rt::ColumnType::Char, 100, "参数名称", 247, 1207},
    {"parmvalue", rt::ColumnType::Char, 50, "参数值", 1463, 626},
    {"parmdefault", rt::ColumnType::Char, 50, "默认值", 2098, 402},
};

const char* const kSelect =
    "SELECT ts_globalparm.parmid, ts_globalparm.parmname, ts_globalparm.parmvalue, ts_globalparm.parmdefault "
    "FROM ts_globalparm ORDER BY ts_globalparm.parmid";

}  // namespace

rt::DataObjectDef make_d_globalparm() {
  rt::DataObjectDef def;
  def.name = "d_globalparm";
  def.style = rt::DataObjectDef::Style::Tabular;
  for (const Column& c : kColumns) {
    rt::ColumnDef d;
    d.name = c.name;
    d.db_name = std::string("ts_globalparm.") + c.name;
    d.type = c.type;
    d.width = c.width;
    d.shown = true;
    d.header = c.header;
    d.x = c.x;
    d.display_width = c.display_width;
    d.protect = true;  // only the value is the user's to change
    def.columns.push_back(std::move(d));
  }
  rt::ColumnDef& id = def.columns[0];
  id.key = true;
  id.edit.format = "[general]";
  id.expr.background = "RGB(235,245,245)";
  def.columns[1].edit.format = "[general]";
  rt::ColumnDef& value = def.columns[2];
  value.edit = rt::EditStyle::dropdown("dddw_parm", "parmvalue", "parmvalue");
  value.edit.allow_edit = true;  // the rules expect typed numbers besides the presets
  value.expr.background = "RGB(245,235,235)";
  value.updatable = true;
  value.protect = false;
  def.header_font = rt::FontDef{"宋体", -9, 400, 134};
  def.detail_font = rt::FontDef{"宋体", -9, 400, 134};
  def.query.select = [](rt::db::Dialect) { return std::string(kSelect); };
  def.update_table = "ts_globalparm";
  return def;
}

namespace {

// Registers the object when the module is loaded.
const struct Registrar {
  Registrar() { rt::DataObjectRegistry::instance().add(make_d_globalparm()); }
} registrar;

}  // namespace

}  // namespace qf::dataobjects
