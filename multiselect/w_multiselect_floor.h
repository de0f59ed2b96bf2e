// w_multiselect_floor: choose the part of a building that is managed: the whole building (cbx_all)
// or any floors, listed unit by unit under bold unit headers, with per unit either the whole unit
// or some of its floors. Closes with a new str_multiselect: s_str the names ("$$" on cancel,
// "管理整个楼院" for the whole building), s_filter the keys ("0" for the whole building, else
// unit$floor per ticked entry, unit$0 for a whole unit).
#pragma once

#include "runtime/script.h"

namespace qf::multiselect::w_multiselect_floor {

//! The text of cbx_all, and the s_str that stands for the whole building on entry and in the result.
inline constexpr const char* kWholeBuilding = "管理整个楼院";

//! Builds cbx_all, p_cancel, p_ok and dw_multiselect.
void create_script(rt::Script& s);
//! Lists the units and floors, hides the check boxes of filler rows, then applies the whole-building
//! state or preselects s_str.
void open_script(rt::Script& s);
//! Switches the list off (grey) while the whole building is ticked, on (light) otherwise; ticks stay.
void all_clicked_script(rt::Script& s);
//! The unit-or-floors rule: ticking a unit header unticks its floors, ticking a floor its header.
void itemchanged_script(rt::Script& s);
//! Closes with the result record.
void ok_script(rt::Script& s);
//! Closes with a record whose s_str is "$$".
void cancel_script(rt::Script& s);

}  // namespace qf::multiselect::w_multiselect_floor
