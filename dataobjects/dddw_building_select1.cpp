// dddw_building_select1: the grouped SELECT over tc_ge_houseinfo joined to tc_ge_building (houses
// without a building row are left out) and its grid presentation. Ordered for the same reason as
// dddw_building_select: a grouped query promises no order of its own.
#include "dataobjects/dddw_building_select1.h"

#include <string>
#include <utility>
#include <vector>

namespace qf::dataobjects {

namespace {

// In query order; the grid shows unitname, floorname, buildingno and floorno from left to right.
const std::vector<rt::ColumnSpec> kColumns = {
    {"buildingno", "tc_ge_houseinfo.buildingno", rt::ColumnType::Long, 0, "Buildingno", 3932, 1000},
    {"unitno", "tc_ge_houseinfo.unitno", rt::ColumnType::Long, 0, "", 0, 0},
    {"unitname", "tc_ge_houseinfo.unitname", rt::ColumnType::Char, 20, "Unitname", 9, 1893},
    {"floorno", "tc_ge_houseinfo.floorno", rt::ColumnType::Long, 0, "Tc Ge Houseinfo Floorno", 4941, 1100},
    {"floorname", "", rt::ColumnType::Char, 30, "Floorname", 1911, 2012},
};

// One text for both dialects. The building number is qualified everywhere: both tables have one.
const char* const kSelect =
    "SELECT tc_ge_houseinfo.buildingno, tc_ge_houseinfo.unitno, tc_ge_houseinfo.unitname, tc_ge_houseinfo.floorno, "
    "(CASE WHEN tc_ge_houseinfo.unitname = '' OR tc_ge_houseinfo.unitname IS NULL THEN '未划分单元' "
    "ELSE tc_ge_houseinfo.unitname END || "
    "CASE WHEN tc_ge_houseinfo.floorno > 0 THEN (CAST(tc_ge_houseinfo.floorno AS VARCHAR(10)) || '排') ELSE '' END) "
    "AS floorname "
    "FROM tc_ge_houseinfo INNER JOIN tc_ge_building ON tc_ge_houseinfo.buildingno = tc_ge_building.buildingno "
    "GROUP BY tc_ge_houseinfo.buildingno, tc_ge_houseinfo.unitno, tc_ge_houseinfo.unitname, tc_ge_houseinfo.floorno "
    "ORDER BY tc_ge_houseinfo.buildingno, tc_ge_houseinfo.unitno, tc_ge_houseinfo.floorno";

}  // namespace

rt::DataObjectDef make_dddw_building_select1() {
  rt::DataObjectDef def;
  def.name = "dddw_building_select1";
  def.style = rt::DataObjectDef::Style::Grid;
  for (const rt::ColumnSpec& c : kColumns) def.columns.push_back(rt::column_of(c));
  def.header_font = rt::FontDef{"Tahoma", -8, 400, 0};
  def.detail_font = rt::FontDef{"宋体", -9, 400, 134};
  def.query.select = [](rt::db::Dialect) { return std::string(kSelect); };
  return def;
}

namespace {

// Registers the object when the module is loaded.
const struct Registrar {
  Registrar() { rt::DataObjectRegistry::instance().add(make_dddw_building_select1()); }
} registrar;

}  // namespace

}  // namespace qf::dataobjects
