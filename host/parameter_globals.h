// The host's side of the global parameters: filling the gs_ mirrors from ts_globalparm when the
// application starts, and the test of who may change parameters (the administrator).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "runtime/transaction.h"
#include "runtime/value.h"

namespace qf::host {

//! The administrator's role name and account: gs_username or gs_userno equal to one of them
//! (exactly, case-sensitive) marks the current user as the administrator.
inline constexpr std::string_view kAdministratorName = "枢务长";
inline constexpr std::string_view kAdministratorAccount = "eyucqve_vtdpv";

//! True when the current user (globals().gs_username / gs_userno) is the administrator; a null
//! global matches nothing.
bool is_administrator();

//! The parameter ids that a global mirrors, ascending: 1 to 20 and 101.
std::vector<int64_t> mirrored_parameter_ids();

//! Sets the globals that mirror parameter `parmid` to `value`: gs_firstrow (id 1), gs_autoadd (2),
//! gs_autoelder (3), gs_dbbakpath (4), gs_rprperson (5), gs_modifyclose (101), and gs_workparm
//! slot = id for the business parameters 5 to 20. Any other id changes nothing.
void set_parameter_global(int64_t parmid, const rt::Value& value);

//! Reads ts_globalparm through sqlca's connection and sets every mirror (set_parameter_global). A
//! missing row or a null value leaves its global null. Returns false, changing nothing, when the
//! table cannot be read (not connected, no such table).
bool load_parameter_globals(rt::Transaction& sqlca);

}  // namespace qf::host
