// w_globalparm's value rules: the checks run when a value cell of either grid changes, the preset
// list narrowed to the focused parameter, and the backup-folder field (browse, Enter, losefocus).
#pragma once

#include <string>

#include "runtime/script.h"

namespace qf::parameters::globalparm {

//! dw_data / dw_work itemchanged: the value rules of the edited row's parameter. Event result 0
//! takes the text, 1 refuses it (the cell keeps its value), 2 when the script itself set the cell
//! (set back to the value in effect) or read the grid again. Only parmvalue may be edited; an edit
//! of another column is refused.
void system_itemchanged_script(rt::Script& s);
void business_itemchanged_script(rt::Script& s);

//! dw_data / dw_work itemfocuschanged: filters the value column's drop-down list to the presets of
//! the focused row's parameter (the system grid leaves it unchanged for ids without presets).
void system_itemfocuschanged_script(rt::Script& s);
void business_itemfocuschanged_script(rt::Script& s);

//! cb_selectpath clicked: the folder browser; a confirmed folder goes into sle_dbbakpath, trimmed
//! and ending in the platform's separator.
void browse_script(rt::Script& s);
//! sle_dbbakpath key down: Enter moves the focus to cb_save when the folder exists, else warns
//! and keeps the focus in the field.
void folder_keydown_script(rt::Script& s);
//! sle_dbbakpath losefocus: warns when the folder does not exist (the focus moves on regardless).
void folder_losefocus_script(rt::Script& s);

//! A browsed folder as the field takes it: trimmed, with the platform's separator appended unless
//! it already ends in one (a root stays as it is). "" stays "".
std::string with_trailing_separator(const std::string& folder);

}  // namespace qf::parameters::globalparm
