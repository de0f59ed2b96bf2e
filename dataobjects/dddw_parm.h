// dddw_parm: the preset values offered in the value column of d_globalparm, held in the object
// itself (no database access). The maintenance window narrows it to one parameter's presets with a
// filter on parmid.
#pragma once

#include "runtime/dataobject.h"

namespace qf::dataobjects {

//! The definition as registered under the name "dddw_parm" when the module loads: columns
//! parmvalue (char 50, shown and stored) and parmid (number), eleven stored rows.
rt::DataObjectDef make_dddw_parm();

}  // namespace qf::dataobjects
