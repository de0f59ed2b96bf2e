// d_multiselect_person: the tick list of w_multiselect_person. Living, unsaved persons (isdeath and
// issave not '1') with their further attributes (inner join: persons without them are not listed),
// 27 result columns ending in the tick isselect, which the SELECT starts at -1 (not ticked).
#pragma once

#include "runtime/dataobject.h"

namespace qf::dataobjects {

//! The definition registered under "d_multiselect_person" when the module loads. Columns 2 to 16
//! (personno to age) are the fifteen that w_multiselect_person copies into the caller's list. The
//! SELECT has a WHERE and no ORDER BY, so conditions are appended with AND; it contains the text
//! "-1 as isselect" exactly once.
rt::DataObjectDef make_d_multiselect_person();

}  // namespace qf::dataobjects
