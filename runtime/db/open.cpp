// Chooses the backend for a database location: a PostgreSQL URL or a SQLite file path.
#include <cctype>
#include <string_view>

#include "runtime/db/connection.h"
#include "runtime/db/sqlite_connection.h"

namespace qf::rt::db {

namespace {

bool starts_with_nocase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

}  // namespace

std::unique_ptr<Connection> open(const std::string& location) {
  if (starts_with_nocase(location, "postgresql://") || starts_with_nocase(location, "postgres://"))
    throw DbError("PostgreSQL is not available in this build yet");
  return SqliteConnection::open_file(location);
}

}  // namespace qf::rt::db
