// w_globalparm's save and close prompt: writing both grids and the folder in one transaction,
// refreshing the host's gs_ mirrors after the commit, and asking before a window with unsaved
// changes closes.
#pragma once

#include "runtime/script.h"

namespace qf::parameters::globalparm {

//! cb_save clicked. Refuses for a user who is not the administrator (whatever triggered it), when
//! an open cell edit is refused by its rule, when the folder does not exist, and when nothing
//! changed. Otherwise writes dw_data through the save view (parameter 4 set to the folder) and
//! dw_work, commits and refreshes the globals; on any failure rolls back, keeps every edit, and
//! brings the failing page to the front with its message.
void save_script(rt::Script& s);

//! closequery: with unsaved changes (grid edits, or a folder other than gs_dbbakpath) asks
//! Yes/No/Cancel. Yes saves and keeps the window open; No rolls back and lets it close; Cancel
//! keeps it open. Event result 1 refuses the close.
void closequery_script(rt::Script& s);

}  // namespace qf::parameters::globalparm
