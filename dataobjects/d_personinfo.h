// d_personinfo: the person list that the person pickers show. A person's master record joined with
// the work-unit record (outer join: persons without one are listed) and the further attributes
// (inner join: persons without them are not), 77 result columns, read-only, one header line.
#pragma once

#include "runtime/dataobject.h"

namespace qf::dataobjects {

//! The definition as registered under the name "d_personinfo" when the module loads. Its SELECT
//! ends in a WHERE clause holding the join condition, so callers append conditions starting with AND.
rt::DataObjectDef make_d_personinfo();

}  // namespace qf::dataobjects
