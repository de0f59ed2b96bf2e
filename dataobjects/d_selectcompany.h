// d_selectcompany: the company list of the company picker, one row per company of tc_og_company,
// read-only. Its SELECT has no WHERE clause: the picker appends one with the name search.
#pragma once

#include "runtime/dataobject.h"

namespace qf::dataobjects {

//! The definition as registered under the name "d_selectcompany" when the module loads.
rt::DataObjectDef make_d_selectcompany();

}  // namespace qf::dataobjects
