// d_globalparm: the grid of the global parameter table ts_globalparm, one line per parameter
// (number, name, value, default), as both pages of the parameter maintenance window show it. Only
// the value is edited and written back, row by row, located by the parameter number.
#pragma once

#include "runtime/dataobject.h"

namespace qf::dataobjects {

//! The definition as registered under the name "d_globalparm" when the module loads: columns
//! parmid (long, key), parmname, parmvalue (updatable; drop-down dddw_parm that also takes typed
//! text), parmdefault; rows in ascending parmid; update table ts_globalparm.
rt::DataObjectDef make_d_globalparm();

}  // namespace qf::dataobjects
