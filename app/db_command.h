// `quarnfield db init`: creates the community database (schema, code tables, parameters) and,
// with --demo N, N persons of deterministic demo data.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "runtime/db/connection.h"

namespace qf::app {

extern const char* const kDbUsage;

//! "" when the database shows the community tables; else what to tell the user: that location (shown
//! without its password) is not set up, and the command that sets it up. Throws DbError.
std::string not_set_up_message(rt::db::Connection& conn, const std::string& location);

//! Runs "db SUBCOMMAND ..." (args after "db"). Returns the exit status: 0, 1 (database problem), 2 (usage).
int db_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace qf::app
