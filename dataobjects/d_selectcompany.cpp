// d_selectcompany: ten result columns in SELECT order, the shown ones with their header texts
// from left to right after the row number; commno, compno and ispartyorg are retrieved but not
// shown, so a caller may still ask for them.
#include "dataobjects/d_selectcompany.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qf::dataobjects {

namespace {

struct Column {
  std::string_view name;
  rt::ColumnType type;
  int width;  // characters for char columns
  std::string_view header;  // "" = not shown
  int x;
  int display_width;
};

constexpr auto Char = rt::ColumnType::Char;
constexpr auto Long = rt::ColumnType::Long;

const std::vector<Column> kColumns = {
    {"commno", Char, 12, "", 0, 0},
    {"compno", Long, 0, "", 0, 0},
    {"compname", Char, 50, "单位名称", 206, 951},
    {"compaddr", Char, 100, "单位地址", 1166, 1170},
    {"partycontactman", Char, 30, "党组织工作联系人", 2345, 457},
    {"ispartyorg", Char, 1, "", 0, 0},
    {"contactphone", Char, 30, "联系电话", 2811, 393},
    {"compcontactphone", Char, 30, "单位联系电话", 3214, 393},
    {"principal", Char, 30, "单位负责人", 3616, 315},
    {"employeenum", Long, 0, "职工总人数", 3941, 302},
};

std::string select_sql() {
  std::string sql = "SELECT ";
  for (const Column& c : kColumns) {
    if (&c != &kColumns.front()) sql += ", ";
    sql.append("tc_og_company.").append(c.name);
  }
  return sql + " FROM tc_og_company";
}

}  // namespace

rt::DataObjectDef make_d_selectcompany() {
  rt::DataObjectDef def;
  def.name = "d_selectcompany";
  def.style = rt::DataObjectDef::Style::Tabular;
  for (const Column& c : kColumns) {
    rt::ColumnDef d;
    d.name = c.name;
    d.db_name = "tc_og_company." + std::string(c.name);
    d.type = c.type;
    if (c.type == Char) d.width = c.width;
    if (!c.header.empty()) {
      d.shown = true;
      d.header = c.header;
      d.x = c.x;
      d.display_width = c.display_width;
    }
    def.columns.push_back(std::move(d));
  }
  rt::ComputedDef rowno;
  rowno.name = "rowno";
  rowno.expression = "getrow()";
  rowno.header = "序号";
  rowno.x = 9;
  rowno.display_width = 187;
  rowno.format = "[GENERAL]";
  def.computed.push_back(std::move(rowno));
  static const std::string sql = select_sql();
  def.query.select = [](rt::db::Dialect) { return sql; };  // plain SQL, the same for each dialect
  def.header_font = rt::FontDef{"宋体", -9, 700, 134};
  return def;
}

namespace {

// Registers the object when the module is loaded.
const struct Registrar {
  Registrar() { rt::DataObjectRegistry::instance().add(make_d_selectcompany()); }
} registrar;

}  // namespace

}  // namespace qf::dataobjects
