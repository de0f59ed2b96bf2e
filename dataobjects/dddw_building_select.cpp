// dddw_building_select: the grouped SELECT over tc_ge_houseinfo (houses without a building row are
// kept) and its grid presentation.
//
// The display names are concatenated with || and every part that may be null is read as "", so a
// unit without a name still gets a floor name ("13层") and a header ("1"); a plain || would make
// both null and leave the dialog with nameless entries. The rows are ordered by building, unit and
// floor because the floor dialog needs each unit's rows together and a grouped query promises no
// order of its own (a hash aggregate returns its groups in any order).
#include "dataobjects/dddw_building_select.h"

#include <string>
#include <utility>
#include <vector>

namespace qf::dataobjects {

namespace {

// In query order; the grid shows unitname, floorno, floorname, buildingno and unitname1 from left
// to right, nine units apart.
const std::vector<rt::ColumnSpec> kColumns = {
    {"buildingno", "tc_ge_houseinfo.buildingno", rt::ColumnType::Long, 0, "Buildingno", 6016, 2519},
    {"unitno", "tc_ge_houseinfo.unitno", rt::ColumnType::Long, 0, "", 0, 0},
    {"unitname", "tc_ge_houseinfo.unitname", rt::ColumnType::Char, 20, "Unitname", 9, 1893},
    {"floorno", "tc_ge_houseinfo.floorno", rt::ColumnType::Long, 0, "Floorno", 1911, 2126},
    {"floorname", "", rt::ColumnType::Char, 42, "Floorname", 4046, 1961},
    {"unitname1", "", rt::ColumnType::Char, 30, "Unitname1", 8544, 1879},
};

// One text for both dialects: CAST, COALESCE, || and LEFT OUTER JOIN are standard SQL.
const char* const kSelect =
    "SELECT tc_ge_houseinfo.buildingno, tc_ge_houseinfo.unitno, tc_ge_houseinfo.unitname, tc_ge_houseinfo.floorno, "
    "(COALESCE(CAST(tc_ge_houseinfo.unitno AS VARCHAR(10)), '') || COALESCE(tc_ge_houseinfo.unitname, '') || "
    "COALESCE(CAST(tc_ge_houseinfo.floorno AS VARCHAR(10)), '') || '层') AS floorname, "
    "(COALESCE(CAST(tc_ge_houseinfo.unitno AS VARCHAR(10)), '') || COALESCE(tc_ge_houseinfo.unitname, '')) AS "
    "unitname1 "
    "FROM tc_ge_houseinfo LEFT OUTER JOIN tc_ge_building ON tc_ge_houseinfo.buildingno = tc_ge_building.buildingno "
    "GROUP BY tc_ge_houseinfo.buildingno, tc_ge_houseinfo.unitno, tc_ge_houseinfo.unitname, tc_ge_houseinfo.floorno "
    "ORDER BY tc_ge_houseinfo.buildingno, tc_ge_houseinfo.unitno, tc_ge_houseinfo.floorno";

}  // namespace

rt::DataObjectDef make_dddw_building_select() {
  rt::DataObjectDef def;
  def.name = "dddw_building_select";
  def.style = rt::DataObjectDef::Style::Grid;
  for (const rt::ColumnSpec& c : kColumns) {
    rt::ColumnDef d = rt::column_of(c);
    if (d.shown) d.expr.background = "rgb(235,245,245)";
    def.columns.push_back(std::move(d));
  }
  def.header_font = rt::FontDef{"Tahoma", -8, 400, 0};
  def.detail_font = rt::FontDef{"宋体", -9, 400, 134};
  def.query.select = [](rt::db::Dialect) { return std::string(kSelect); };
  return def;
}

namespace {

// Registers the object when the module is loaded.
const struct Registrar {
  Registrar() { rt::DataObjectRegistry::instance().add(make_dddw_building_select()); }
} registrar;

}  // namespace

}  // namespace qf::dataobjects
