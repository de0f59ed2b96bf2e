// d_multiselect_floor: the tick list of the floor and unit dialog. No query: the dialog's open
// script inserts a bold header row per unit, its floors, and filler rows. Three rows stand side by
// side on each line, as in d_multiselect but at narrower positions; the middle and right check
// boxes are hidden on filler rows by the dialog at run time, so they carry no expression here.
#pragma once

#include "runtime/dataobject.h"

namespace qf::dataobjects {

//! The definition as registered under the name "d_multiselect_floor" when the module loads:
//! columns floorno (number), unitno (number), tcode (char, unused), tgroup (number, 1 on a unit
//! header), tno (char, check box "1"/"0"), tname (char).
rt::DataObjectDef make_d_multiselect_floor();

}  // namespace qf::dataobjects
