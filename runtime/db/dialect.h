// The SQL dialects the runtime speaks; a data object renders its SELECT for the connected one.
#pragma once

namespace qf::rt::db {

enum class Dialect { SQLite, PostgreSQL };

}  // namespace qf::rt::db
