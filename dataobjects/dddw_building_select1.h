// dddw_building_select1: the floors of the buildings that have a building row, named the way the
// host's row-house lists name them (the unit's name or 未划分单元, then the number and 排). A
// drop-down list of the host; it has no unitname1 column and so does not suit w_multiselect_floor.
#pragma once

#include "runtime/dataobject.h"

namespace qf::dataobjects {

//! The definition as registered under the name "dddw_building_select1" when the module loads:
//! columns buildingno, unitno (long), unitname (char), floorno (long), floorname (char); rows
//! ordered by building, unit and floor. Retrieved without arguments.
rt::DataObjectDef make_dddw_building_select1();

}  // namespace qf::dataobjects
