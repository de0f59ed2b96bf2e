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

namespace qf::dataobjects {

namespace {

struct Column {
  const char* name;
  const char* db_name;  // "" = computed in the SELECT
  rt::ColumnType type;
  int width;  // characters of a char column
};

const Column kColumns[] = {
    {"buildingno", "tc_ge_houseinfo.buildingno", rt::ColumnType::Long, 0},
    {"unitno", "tc_ge_houseinfo.unitno", rt::ColumnType::Long, 0},
    {"unitname", "tc_ge_houseinfo.unitname", rt::ColumnType::Char, 20},
    {"floorno", "tc_ge_houseinfo.floorno", rt::ColumnType::Long, 0},
    {"floorname", "", rt::ColumnType::Char, 42},
    {"unitname1", "", rt::ColumnType::Char, 30},
};

struct Place {
  const char* name;
  const char* header;
  int width;
};

// The shown columns from left to right.
const Place kLayout[] = {{"unitname", "Unitname", 1893},     {"floorno", "Floorno", 2126},
                         {"floorname", "Floorname", 1961},   {"buildingno", "Buildingno", 2519},
                         {"unitname1", "Unitname1", 1879}};

// One text for both dialects: CAST, COALESCE, || and LEFT OUTER JOIN are standard SQL.
const char* const kSelect =
    "SELECT tc_ge_houseinfo.buildingno, tc_ge_houseinfo.unitno, tc_ge_houseinfo.unitname, tc_ge_houseinfo.floorno, "
    "(COALESCE(CAST(tc_ge_houseinfo.unitno AS VARCHAR(10)), '') || COALESCE(tc_ge_houseinfo.unitname, '') || "
    "COALESCE(CAST(tc_ge_houseinfo.floorno AS VARCHAR(10)), '') || '层') AS floorname, "
    "(COALESCE(CAST(tc_ge_houseinfo.unitno AS VARCHAR(10)), '') || COALESCE(tc_ge_houseinfo.unitname, '')) AS unitname1 "
    "FROM tc_ge_houseinfo LEFT OUTER JOIN tc_ge_building ON tc_ge_houseinfo.buildingno = tc_ge_building.buildingno "
    "GROUP BY tc_ge_houseinfo.buildingno, tc_ge_houseinfo.unitno, tc_ge_houseinfo.unitname, tc_ge_houseinfo.floorno "
    "ORDER BY tc_ge_houseinfo.buildingno, tc_ge_houseinfo.unitno, tc_ge_houseinfo.floorno";

}  // namespace

rt::DataObjectDef make_dddw_building_select() {
  rt::DataObjectDef def;
  def.name = "dddw_building_select";
  def.style = rt::DataObjectDef::Style::Grid;
  for (const Column& c : kColumns) {
    rt::ColumnDef d;
    d.name = c.name;
    d.db_name = c.db_name;
    d.type = c.type;
    d.width = c.width;
    def.columns.push_back(std::move(d));
  }
  int x = 9;
  for (const Place& p : kLayout) {
    rt::ColumnDef& d = def.columns[static_cast<size_t>(def.column_index(p.name))];
    d.shown = true;
    d.header = p.header;
    d.x = x;
    d.display_width = p.width;
    d.expr.background = "rgb(235,245,245)";
    x += p.width + 9;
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
