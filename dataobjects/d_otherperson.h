// d_otherperson: a one-column list of participating persons with no database source; the host
// window that names it as its dataobject inserts the rows and sets personno and personname.
#pragma once

#include "runtime/dataobject.h"

namespace qf::dataobjects {

//! The definition as registered under the name "d_otherperson" when the module loads.
rt::DataObjectDef make_d_otherperson();

}  // namespace qf::dataobjects
