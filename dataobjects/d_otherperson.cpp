// d_otherperson: personno (held, not shown) and personname (shown under "参与人员" on a pale
// green-grey background); no SELECT and no table.
#include "dataobjects/d_otherperson.h"

#include <utility>

namespace qf::dataobjects {

rt::DataObjectDef make_d_otherperson() {
  rt::DataObjectDef def;
  def.name = "d_otherperson";
  def.style = rt::DataObjectDef::Style::Tabular;
  rt::ColumnDef personno;
  personno.name = "personno";
  personno.db_name = "personno";
  personno.type = rt::ColumnType::Char;
  personno.width = 24;
  rt::ColumnDef personname;
  personname.name = "personname";
  personname.db_name = "personname";
  personname.type = rt::ColumnType::Char;
  personname.width = 100;
  personname.shown = true;
  personname.header = "参与人员";
  personname.x = 9;
  personname.display_width = 663;
  personname.edit.format = "[general]";
  personname.expr.background = "RGB(235,245,245)";
  def.columns = {std::move(personno), std::move(personname)};
  def.detail_font = rt::FontDef{"宋体", -9, 400, 134};
  return def;  // no query: the rows come from insertrow and setitem
}

namespace {

// Registers the object when the module is loaded.
const struct Registrar {
  Registrar() { rt::DataObjectRegistry::instance().add(make_d_otherperson()); }
} registrar;

}  // namespace

}  // namespace qf::dataobjects
