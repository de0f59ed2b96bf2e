// d_multiselect_floor: columns and the three side-by-side positions of the floor and unit list.
#include "dataobjects/d_multiselect_floor.h"

#include <utility>

#include "dataobjects/d_multiselect.h"

namespace qf::dataobjects {

namespace {

rt::ColumnDef column(std::string name, rt::ColumnType type, int width) {
  rt::ColumnDef c;
  c.name = std::move(name);
  c.type = type;
  c.width = width;
  return c;
}

}  // namespace

rt::DataObjectDef make_d_multiselect_floor() {
  rt::DataObjectDef def;
  def.name = "d_multiselect_floor";
  rt::ColumnDef tno = column("tno", rt::ColumnType::Char, 1);
  tno.edit = rt::EditStyle::checkbox("1", "0");
  def.columns = {column("floorno", rt::ColumnType::Number, 0),
                 column("unitno", rt::ColumnType::Number, 0),
                 column("tcode", rt::ColumnType::Char, 20),
                 column("tgroup", rt::ColumnType::Number, 0),
                 std::move(tno),
                 column("tname", rt::ColumnType::Char, 100)};
  add_tick_positions(
      def,
      TickListLayout{
          .box_x = {18, 695, 1371}, .name_x = {110, 786, 1463}, .box_width = 82, .name_width = 576, .box_visible = {}});
  return def;
}

namespace {

// Registers the object when the module is loaded.
const struct Registrar {
  Registrar() { rt::DataObjectRegistry::instance().add(make_d_multiselect_floor()); }
} registrar;

}  // namespace

}  // namespace qf::dataobjects
