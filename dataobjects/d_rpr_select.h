// d_rpr_select: a one-column list of household heads from the household register, for host windows
// that name it as their dataobject (no dialog of this library shows it). Filled with settransobject
// and retrieve.
#pragma once

#include <string_view>

#include "runtime/dataobject.h"

namespace qf::dataobjects {

//! The definition as registered under the name "d_rpr_select" when the module loads.
rt::DataObjectDef make_d_rpr_select();

//! The XML export template stored with the object (row elements under untitled_row, gb2312). It
//! names a customno element that the object has no column for; an export leaves it empty.
std::string_view d_rpr_select_xml_template();

}  // namespace qf::dataobjects
