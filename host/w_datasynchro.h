// w_datasynchro: the host's window for the synchronisation settings (server address, port and
// user), opened without a parameter from the parameter maintenance window's link. It shows and
// writes the one row of ts_syncparm; only the administrator may save, like the global parameters.
#pragma once

#include <cstdint>

#include "runtime/abi.h"
#include "runtime/db/connection.h"

namespace qf::host {

//! The class-table function of w_datasynchro, registered as a built-in class by install().
int w_datasynchro_table(qf_handle* handle, uint16_t class_number, const qf_class_table** out);

//! Writes the demo row of ts_syncparm. Expects the table to exist without that row. Throws DbError.
void seed_sync_parameters(rt::db::Connection& conn);

}  // namespace qf::host
