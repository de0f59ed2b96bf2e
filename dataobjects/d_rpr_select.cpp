// d_rpr_select: commno, rprno and hostname of tc_ge_rpr, only hostname shown (no header) with a line
// l_1 in the detail band, read with a SELECT kept as plain SQL text: quoted, table-qualified
// identifiers, no WHERE, no ORDER BY.
#include "dataobjects/d_rpr_select.h"

#include <string>
#include <utility>

namespace qf::dataobjects {

rt::DataObjectDef make_d_rpr_select() {
  rt::DataObjectDef def;
  def.name = "d_rpr_select";
  def.style = rt::DataObjectDef::Style::Tabular;
  auto column = [&](const char* name, int width) -> rt::ColumnDef& {
    rt::ColumnDef c;
    c.name = name;
    c.db_name = std::string("tc_ge_rpr.") + name;
    c.type = rt::ColumnType::Char;
    c.width = width;
    def.columns.push_back(std::move(c));
    return def.columns.back();
  };
  column("commno", 12);
  column("rprno", 18);
  rt::ColumnDef& hostname = column("hostname", 30);
  hostname.shown = true;
  hostname.x = 9;
  hostname.display_width = 517;
  hostname.edit.format = "[general]";
  def.query.select = [](rt::db::Dialect) {
    // Double-quoted identifiers are standard SQL, read alike by every dialect we connect to.
    return std::string(
        "SELECT \"tc_ge_rpr\".\"commno\", \"tc_ge_rpr\".\"rprno\", \"tc_ge_rpr\".\"hostname\" FROM \"tc_ge_rpr\"");
  };
  def.detail_font = rt::FontDef{"宋体", -9, 400, 134};
  // The rule under each name, as wide as the name's field.
  def.lines.push_back(rt::LineDef{"l_1", "detail", hostname.x, hostname.display_width});
  return def;
}

std::string_view d_rpr_select_xml_template() {
  return "<?xml version=\"1.0\" encoding=\"gb2312\" standalone=\"no\"?>\n"
         "<d_rpr_select>\n"
         " <untitled_row>\n"
         "  <commno/>\n"
         "  <rprno/>\n"
         "  <customno/>\n"
         "  <hostname/>\n"
         " </untitled_row>\n"
         "</d_rpr_select>\n";
}

namespace {

// Registers the object when the module is loaded.
const struct Registrar {
  Registrar() { rt::DataObjectRegistry::instance().add(make_d_rpr_select()); }
} registrar;

}  // namespace

}  // namespace qf::dataobjects
