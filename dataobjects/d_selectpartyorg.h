// d_selectpartyorg: the one-field form of the party-organisation picker. No SELECT of its own; the
// picker inserts its only row. The field shows an organisation's name and holds its code.
#pragma once

#include "runtime/dataobject.h"

namespace qf::dataobjects {

//! The definition registered under "d_selectpartyorg" when the module loads: column orgname,
//! char(10), a drop-down over the host's dddw_pe_orgname showing orgname and storing orgno.
rt::DataObjectDef make_d_selectpartyorg();

}  // namespace qf::dataobjects
