// d_ds_partymember_f: the host's party-member entry list, a second list of w_modify into which
// w_multiselect_person adds persons. Unlike the volunteer list it has no CommNo and starts with the
// organisation code, so its person columns begin at column 2. Saved into tc_pe_partymember.
#pragma once

#include "runtime/dataobject.h"

namespace qf::host {

//! The definition registered under "d_ds_partymember_f" by install(): orgno, the person columns
//! of add_vote_person_columns, issave, inputman. No SELECT; update table tc_pe_partymember, key
//! personno (personname and orgno written).
rt::DataObjectDef make_d_ds_partymember_f();

}  // namespace qf::host
