// d_selectpartyorg: one column with its label and drop-down.
#include "dataobjects/d_selectpartyorg.h"

#include <utility>

namespace qf::dataobjects {

rt::DataObjectDef make_d_selectpartyorg() {
  rt::DataObjectDef def;
  def.name = "d_selectpartyorg";
  def.style = rt::DataObjectDef::Style::FreeForm;
  rt::ColumnDef orgname;
  orgname.name = "orgname";
  orgname.type = rt::ColumnType::Char;
  orgname.width = 10;
  orgname.shown = true;
  orgname.header = "党组织名称：";  // the label orgname_t, left of the field
  orgname.x = 443;
  orgname.display_width = 1143;
  // The value is the drop-down's data column: the field holds the code while it shows the name.
  orgname.edit = rt::EditStyle::dropdown("dddw_pe_orgname", "orgname", "orgno");
  orgname.edit.format = "[general]";
  def.columns.push_back(std::move(orgname));
  return def;
}

namespace {

// Registers the object when the module is loaded.
const struct Registrar {
  Registrar() { rt::DataObjectRegistry::instance().add(make_d_selectpartyorg()); }
} registrar;

}  // namespace

}  // namespace qf::dataobjects
