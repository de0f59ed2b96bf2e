// Chooses the backend for a database location (a PostgreSQL URL or a SQLite file path), and keeps
// the setup that every connection gets when it opens.
#include <cctype>
#include <string_view>
#include <utility>

#include "runtime/db/connection.h"
#include "runtime/db/pg_connection.h"
#include "runtime/db/sqlite_connection.h"

namespace qf::rt::db {

namespace {

std::function<void(Connection&)>& connection_setup() {
  static std::function<void(Connection&)> setup;
  return setup;
}

bool starts_with_nocase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

}  // namespace

void set_connection_setup(std::function<void(Connection&)> setup) { connection_setup() = std::move(setup); }

void run_connection_setup(Connection& conn) {
  if (const auto& setup = connection_setup()) setup(conn);
}

bool is_server_location(std::string_view location) {
  return starts_with_nocase(location, "postgresql://") || starts_with_nocase(location, "postgres://");
}

std::unique_ptr<Connection> open(const std::string& location) {
  if (is_server_location(location)) {
    // libpq accepts the scheme in lower case only; the rest of the URL is passed on untouched.
    const size_t colon = location.find(':');
    std::string url = location;
    for (size_t i = 0; i < colon; ++i) url[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(url[i])));
    return PgConnection::open_url(url);
  }
  return SqliteConnection::open_file(location);
}

}  // namespace qf::rt::db
