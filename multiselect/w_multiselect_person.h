// w_multiselect_person: tick several persons whose names start with a typed text and write them
// into the list of the calling entry window (w_modify, named by a struc_vote). Persons the caller's
// table already holds under the caller's condition are left out; for the volunteer list only
// volunteers are offered, all ticked. One match is taken over at once without showing the list.
// Closes with the first chosen person's name, or "" when cancelled or nothing was found.
#pragma once

#include <string>

#include "runtime/script.h"

namespace qf::multiselect::w_multiselect_person {

//! Builds cb_none, cb_all (both hidden), dw_1, cb_exit and cb_ok.
void create_script(rt::Script& s);
void destroy_script(rt::Script& s);
//! Builds the SELECT from the struc_vote (20502 when message holds none, or it names no window or
//! the window has no list "caller"), retrieves, and closes at once for no match or one match.
void open_script(rt::Script& s);
//! A click on a row toggles its tick.
void clicked_script(rt::Script& s);
//! Escape cancels, Space toggles the current row, Enter confirms.
void key_script(rt::Script& s);
//! A double click on a header sorts by its column, ascending first, then alternating.
void doubleclicked_script(rt::Script& s);
//! Highlights the current row only.
void rowfocus_script(rt::Script& s);
//! Tick, or clear, every row.
void all_script(rt::Script& s);
void none_script(rt::Script& s);
//! Escape on cb_all or cb_none cancels.
void button_key_script(rt::Script& s);
//! Replaces the caller's rows by one row per ticked person, in list order, and closes with the
//! first one's name; with nothing ticked it says so and stays open.
void ok_script(rt::Script& s);
//! Closes with "".
void cancel_script(rt::Script& s);

//! The SQL condition "<column> LIKE '<start>%' ESCAPE '\'" that matches the names beginning with
//! start taken literally: quotes are doubled and the pattern characters % _ \ escaped.
std::string name_starts_with(const std::string& column, const std::string& start);

}  // namespace qf::multiselect::w_multiselect_person
