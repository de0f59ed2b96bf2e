// d_multiselect: columns, the check-box edit style, and the three side-by-side positions with
// their places, fonts and expressions.
#include "dataobjects/d_multiselect.h"

#include <utility>

namespace qf::dataobjects {

namespace {

// The light background of the tick lists; w_multiselect_floor restores it when the list is
// switched on again.
constexpr uint32_t kListColor = 0x00FFFBF0;  // RGB(255,251,240)

rt::ColumnDef column(std::string name, rt::ColumnType type, int width) {
  rt::ColumnDef c;
  c.name = std::move(name);
  c.type = type;
  c.width = width;
  return c;
}

}  // namespace

void add_tick_positions(rt::DataObjectDef& def, const TickListLayout& layout) {
  // Built here, not as file-level constants: the floor list calls this while the module's
  // registrars run, in no fixed order across files.
  const rt::FontDef box_font{"MS Sans Serif", -8, 400, 0};
  const rt::FontDef name_font{"宋体", -9, 400, 134};
  def.style = rt::DataObjectDef::Style::NUp;
  def.rows_per_line = 3;
  def.detail_font = name_font;
  def.detail_color = kListColor;
  for (int p = 1; p <= 3; ++p) {
    const size_t i = static_cast<size_t>(p - 1);
    rt::PositionDef box;
    box.name = "tno_" + std::to_string(p);
    box.column = "tno";
    box.position = p;
    box.x = layout.box_x[i];
    box.display_width = layout.box_width;
    box.font = box_font;
    box.expr.visible = layout.box_visible[i];
    def.positions.push_back(std::move(box));

    rt::PositionDef name;
    name.name = "tname_" + std::to_string(p);
    name.column = "tname";
    name.position = p;
    name.x = layout.name_x[i];
    name.display_width = layout.name_width;
    name.font = name_font;
    // Group headers only ever stand in the left position.
    if (p == 1) name.expr.font_weight = "if(tgroup=1,700,400)";
    def.positions.push_back(std::move(name));
  }
  // The columns themselves are laid out as their left position, for views that read columns only.
  for (rt::ColumnDef& c : def.columns) {
    const rt::PositionDef* first = def.position(c.name + "_1");
    if (!first) continue;
    c.shown = true;
    c.x = first->x;
    c.display_width = first->display_width;
    c.protect = c.edit.kind != rt::EditStyle::Kind::CheckBox;  // the names are read, only the boxes ticked
  }
}

rt::DataObjectDef make_d_multiselect() {
  rt::DataObjectDef def;
  def.name = "d_multiselect";
  rt::ColumnDef tno = column("tno", rt::ColumnType::Char, 1);
  tno.edit = rt::EditStyle::checkbox("1", "0");
  def.columns = {column("tcode", rt::ColumnType::Char, 20), column("tgroup", rt::ColumnType::Number, 0), std::move(tno),
                 column("tname", rt::ColumnType::Char, 100)};
  // A filler row has no name: the middle and right positions show no check box on it. The left
  // position needs no test, because a filler never falls there.
  add_tick_positions(def, TickListLayout{.box_x = {18, 805, 1582},
                                         .name_x = {110, 896, 1673},
                                         .box_width = 82,
                                         .name_width = 686,
                                         .box_visible = {"", "if(isNull(tname),0,1)", "if(isNull( tname ),0,1)"}});
  return def;
}

namespace {

// Registers the object when the module is loaded.
const struct Registrar {
  Registrar() { rt::DataObjectRegistry::instance().add(make_d_multiselect()); }
} registrar;

}  // namespace

}  // namespace qf::dataobjects
