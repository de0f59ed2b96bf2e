// d_selectcompany: ten result columns in SELECT order, the shown ones with their header texts
// from left to right after the row number; commno, compno and ispartyorg are retrieved but not
// shown, so a caller may still ask for them.
#include "dataobjects/d_selectcompany.h"

#include <string>
#include <utility>
#include <vector>

namespace qf::dataobjects {

namespace {

constexpr auto Char = rt::ColumnType::Char;
constexpr auto Long = rt::ColumnType::Long;

const std::vector<rt::ColumnSpec> kColumns = {
    {"commno", "tc_og_company.commno", Char, 12, "", 0, 0},
    {"compno", "tc_og_company.compno", Long, 0, "", 0, 0},
    {"compname", "tc_og_company.compname", Char, 50, "单位名称", 206, 951},
    {"compaddr", "tc_og_company.compaddr", Char, 100, "单位地址", 1166, 1170},
    {"partycontactman", "tc_og_company.partycontactman", Char, 30, "党组织工作联系人", 2345, 457},
    {"ispartyorg", "tc_og_company.ispartyorg", Char, 1, "", 0, 0},
    {"contactphone", "tc_og_company.contactphone", Char, 30, "联系电话", 2811, 393},
    {"compcontactphone", "tc_og_company.compcontactphone", Char, 30, "单位联系电话", 3214, 393},
    {"principal", "tc_og_company.principal", Char, 30, "单位负责人", 3616, 315},
    {"employeenum", "tc_og_company.employeenum", Long, 0, "职工总人数", 3941, 302},
};

}  // namespace

rt::DataObjectDef make_d_selectcompany() {
  rt::DataObjectDef def;
  def.name = "d_selectcompany";
  def.style = rt::DataObjectDef::Style::Tabular;
  for (const rt::ColumnSpec& c : kColumns) def.columns.push_back(rt::column_of(c));
  def.computed.push_back(rt::row_number("序号", 9, 187));
  static const std::string sql = rt::select_of(kColumns, "tc_og_company");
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
