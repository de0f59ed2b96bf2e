// w_multiselect: tick any number of entries of a code list that the caller names (s_dw of a
// str_multiselect), three to a line, plain or grouped by code with at most one tick per group.
// Closes with the ticked names joined by commas in row order ("" when none), or "$$" on cancel.
#pragma once

#include "runtime/script.h"

namespace qf::multiselect::w_multiselect {

//! Builds p_cancel, p_ok and dw_multiselect.
void create_script(rt::Script& s);
//! Lists the choices (plain, or grouped with headers alone on their lines) and preselects s_str.
void open_script(rt::Script& s);
//! The one-per-group rule: in a grouped list, ticking an entry unticks the others of its group.
void itemchanged_script(rt::Script& s);
//! Closes with the ticked names.
void ok_script(rt::Script& s);
//! Closes with "$$".
void cancel_script(rt::Script& s);

}  // namespace qf::multiselect::w_multiselect
