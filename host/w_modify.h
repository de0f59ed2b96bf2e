// w_modify: the host's entry window for lists of persons (volunteers, party members). Its list, the
// DataWindow control "caller", shows a list object that holds the person columns of
// add_vote_person_columns; the list object's update table is where the entries are saved. The host
// opens w_multiselect_person from it with a struc_vote naming it, and the dialog writes the chosen
// persons into "caller", calling ue_setautocolumn for every row it inserts.
#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/abi.h"
#include "runtime/runtime.h"

namespace qf::host {

//! Event number of the window's user event ue_setautocolumn(row): fills the columns the host fills
//! itself in a new row of "caller" (inputman = gs_username where the list has that column).
inline constexpr uint16_t kUeSetAutoColumn = 1024;

//! The class-table function of w_modify, registered as a built-in class by install().
int w_modify_table(qf_handle* handle, uint16_t class_number, const qf_class_table** out);

//! Creates an open w_modify (opener may be null) whose "caller" control shows the list object
//! `list`, bound to sqlca and empty. nullptr when no data object of that name exists.
rt::Window* make_w_modify(rt::Runtime& rt, std::string_view list, rt::Window* opener);

}  // namespace qf::host
