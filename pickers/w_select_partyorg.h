// w_select_partyorg: a small plain (not response-derived) modal window in which the user picks one
// party organisation from a drop-down. Reads no parameter; closes with the chosen organisation's
// code, trimmed, or with "" on Cancel. w_multiperson_select opens it from its party link.
#pragma once

#include "runtime/script.h"

namespace qf::pickers::w_select_partyorg {

//! Builds dw_1, st_msg, cb_cancel, cb_ok, r_1, ln_1 and ln_2.
void create_script(rt::Script& s);
//! Releases the controls.
void destroy_script(rt::Script& s);
//! Binds dw_1 to sqlca and inserts its one empty row (the drop-down fills itself from sqlca).
void open_script(rt::Script& s);
//! Closes with the trimmed code, or reminds "请选择党组织！" and stays open when none is chosen.
void ok_script(rt::Script& s);
//! Closes with "".
void cancel_script(rt::Script& s);

}  // namespace qf::pickers::w_select_partyorg
