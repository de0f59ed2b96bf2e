// d_partymember_select: the host's list of party members to tick, one row per member of
// tc_pe_partymember with the name of the member's organisation. The host retrieves it into a list
// of its own and hands that control to w_multiperson_select, which ticks the members in place.
#pragma once

#include "runtime/dataobject.h"

namespace qf::host {

//! The definition registered under "d_partymember_select" by install(). Columns, in SELECT order:
//! checked (long, 0 as retrieved, 1 = ticked), personno, personname, orgno, orgname, joindate,
//! membertype. Members come in personno order; a member whose organisation is unknown is listed
//! with a null orgname.
rt::DataObjectDef make_d_partymember_select();

}  // namespace qf::host
