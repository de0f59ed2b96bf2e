// The community database schema as the host application keeps it: persons with their work units
// and further attributes, the code tables, companies, the household register, houses and
// buildings, party organisations and members, and the global parameters.
#pragma once

#include <string_view>

#include "runtime/db/connection.h"

namespace qf::host {

//! Creates every table and index in one transaction, in the connected database's dialect. The
//! database must not hold these tables yet (a second call fails with DbError and changes nothing).
//! On PostgreSQL also the pg_trgm extension and the functions today() and f_getpersonage, and the
//! database must be UTF-8 (DbError otherwise).
void create_schema(rt::db::Connection& conn);

//! Whether the person table exists (in the schema the connection searches first on PostgreSQL).
bool schema_exists(rt::db::Connection& conn);

//! Whether the community tables can be read through conn: the person and parameter tables exist
//! (on PostgreSQL anywhere on the search path). Throws DbError when the catalog cannot be read.
bool community_tables_visible(rt::db::Connection& conn);

//! Drops every table of the schema (and on PostgreSQL its functions); other tables stay. Missing
//! ones are skipped. Joins an open transaction. Throws DbError.
void drop_schema(rt::db::Connection& conn);

//! PostgreSQL: a warning for the user when the database's locale leaves Chinese characters out of
//! the trigrams, so that the name indexes cannot speed up a search; "" when all is well (always on
//! SQLite). Call after create_schema.
std::string name_search_warning(rt::db::Connection& conn);

//! Drops the search indexes of one table (primary keys stay), so that a bulk load into it need not
//! maintain them row by row. Joins an open transaction. Throws DbError.
void drop_search_indexes(rt::db::Connection& conn, std::string_view table);

//! Creates every search index that is missing. Joins an open transaction. Throws DbError.
void create_search_indexes(rt::db::Connection& conn);

}  // namespace qf::host
