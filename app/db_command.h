// `quarnfield db init`: creates the community database (schema, code tables, parameters) and,
// with --demo N, N persons of deterministic demo data.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace qf::app {

extern const char* const kDbUsage;

//! Runs "db SUBCOMMAND ..." (args after "db"). Returns the exit status: 0, 1 (database problem), 2 (usage).
int db_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace qf::app
