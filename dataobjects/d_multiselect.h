// d_multiselect: the tick list of the generic multi-select dialog. No query: the dialog's open
// script inserts the rows (entries, group headers and the filler rows that keep a header alone on
// its line). Three rows stand side by side on each line, each position showing a check box on tno
// and the entry's name. The floor list (d_multiselect_floor) has the same shape at other
// positions and builds its presentations with add_tick_positions too.
#pragma once

#include <array>
#include <string>

#include "runtime/dataobject.h"

namespace qf::dataobjects {

//! Where the three positions of a tick list sit (layout units) and when their check boxes show.
struct TickListLayout {
  std::array<int, 3> box_x;
  std::array<int, 3> name_x;
  int box_width = 0;
  int name_width = 0;
  std::array<std::string, 3> box_visible;  //!< visibility expression per position; "" = always shown
};

//! Makes def an n-up list of three rows to a line and adds the presentations tno_1..3 (check boxes
//! in "MS Sans Serif") and tname_1..3 (names in "宋体" 9 pt; tname_1 bold on a group header,
//! "if(tgroup=1,700,400)"). def must have the columns tno and tname.
void add_tick_positions(rt::DataObjectDef& def, const TickListLayout& layout);

//! The definition as registered under the name "d_multiselect" when the module loads: columns
//! tcode (char), tgroup (number, 1 on a group header), tno (char, check box "1"/"0"), tname (char).
rt::DataObjectDef make_d_multiselect();

}  // namespace qf::dataobjects
