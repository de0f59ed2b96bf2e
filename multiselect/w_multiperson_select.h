// w_multiperson_select: tick any number of persons in a list the caller already holds. The caller
// hands over one of its own DataWindow controls; dw_1 shares its rows, so every tick lands in the
// caller's rows at once (Cancel does not undo them). The list narrows by name start, or by party
// organisation through w_select_partyorg when the caller's object is d_partymember_select.
// Closes with "1" (OK) or "0" (Cancel), the narrowing removed first either way.
#pragma once

#include <string>

#include "runtime/script.h"

namespace qf::multiselect::w_multiperson_select {

//! Builds shl_party, st_info, st_message, sle_personname, st_1, cb_cancel, cb_ok, cb_all, cb_none
//! and dw_1.
void create_script(rt::Script& s);
//! Releases the controls; dw_1 leaves the shared rows to the caller.
void destroy_script(rt::Script& s);
//! Shares the caller's rows into dw_1 and shows both counters; a parameter that is not a
//! DataWindow control gets the box "传入的参数不是数据窗口!" and the window closes.
void open_script(rt::Script& s);
//! Opens w_select_partyorg and narrows to the chosen organisation (nothing when cancelled).
void party_script(rt::Script& s);
//! Narrows to the names that start with the typed text (trimmed; quotes are literal).
void name_modified_script(rt::Script& s);
//! Ticks, or clears, every shown row and shows the total of ticks.
void all_script(rt::Script& s);
void none_script(rt::Script& s);
//! Escape on cb_all or cb_none: Cancel.
void button_key_script(rt::Script& s);
//! A changed tick updates the total.
void itemchanged_script(rt::Script& s);
//! Highlights the current row only.
void rowfocus_script(rt::Script& s);
//! Removes the narrowing and closes with "1", or with "0".
void ok_script(rt::Script& s);
void cancel_script(rt::Script& s);

//! A filter literal for text: the text between single quotes, ~ and ' escaped so that the text is
//! taken as it stands ("O'Neil" gives 'O~'Neil').
std::string quoted(const std::string& text);

}  // namespace qf::multiselect::w_multiperson_select
