// dddw_pe_orgname: the host's drop-down list of party organisations, one row per organisation of
// tc_pe_partyorg in code order. It shows orgname and stores orgno.
#pragma once

#include "runtime/dataobject.h"

namespace qf::host {

//! The definition registered under the name "dddw_pe_orgname" by install(): columns orgno and
//! orgname (text), read from tc_pe_partyorg ordered by orgno.
rt::DataObjectDef make_dddw_pe_orgname();

}  // namespace qf::host
