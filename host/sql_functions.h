// The host database's own SQL functions, for both engines in one place: today() (the desk's local
// date) and f_getpersonage(day, birthdate) (whole years from birth to the day), which the person
// lists select as "f_getpersonage(today(), birthdate) as age". SQLite computes them in this process,
// registered on every connection as it opens; PostgreSQL keeps them in the database, created with
// the schema.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/db/connection.h"
#include "runtime/value.h"

namespace qf::host {

//! Whole years from birth to on (29 February counts as reached on 1 March in common years);
//! negative when birth lies after on.
int64_t age_in_years(rt::Date on, rt::Date birth);

//! Registers today() and f_getpersonage on a connection that computes functions in this process
//! (SQLite); nothing on PostgreSQL. Every connection gets this as it opens (the host installs it as
//! the connection setup when its library loads). Throws DbError.
void register_sql_functions(rt::db::Connection& conn);

//! PostgreSQL: the statements that create both functions in the current schema.
std::string_view postgres_function_sql();
//! PostgreSQL: the statements that drop both functions from the schema `prefix` ("name.").
std::string postgres_drop_function_sql(const std::string& prefix);

}  // namespace qf::host
