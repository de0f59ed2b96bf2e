// d_ge_rpr: the host application's household list, one row per household of the register
// tc_ge_rpr. The household pickers show it: w_selecthostname filters it by HostName in memory,
// w_selectrprhost appends a condition to its SELECT.
#pragma once

#include "runtime/dataobject.h"

namespace qf::host {

//! The definition registered under the name "d_ge_rpr" when the host library loads. Its SELECT is a
//! plain statement without WHERE or ORDER BY, so that a condition can be appended at its end; every
//! shown column has a header text named <column>_t.
rt::DataObjectDef make_d_ge_rpr();

}  // namespace qf::host
