// dddw_building_select: the floors of the buildings, one row per unit and floor that has houses,
// with a floor's display name (unit number, unit name, floor number and 层) and a unit's display
// name (unit number and unit name). The floor list of w_multiselect_floor (a caller restricts it
// to one building with a filter) and a drop-down list of the host.
#pragma once

#include "runtime/dataobject.h"

namespace qf::dataobjects {

//! The definition as registered under the name "dddw_building_select" when the module loads:
//! columns buildingno, unitno (long), unitname (char), floorno (long), floorname, unitname1 (char);
//! rows ordered by building, unit and floor. Retrieved without arguments.
rt::DataObjectDef make_dddw_building_select();

}  // namespace qf::dataobjects
