// The SQLite backend of db::Connection: an embedded database file opened through the sqlite3 C API.
// Statements take '?' parameters bound from runtime Values; query results stream cell by cell into
// a RowSink with each cell's storage class deciding the call (integer, real, text, null). Functions
// computed in this process (the host's today and f_getpersonage) are registered per connection.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/db/connection.h"

struct sqlite3;
struct sqlite3_stmt;

namespace qf::rt::db {

class SqliteConnection final : public Connection {
 public:
  //! Opens the database file at path, creating it when missing, and checks that it is a usable
  //! SQLite database. Throws DbError naming the path when it cannot be opened.
  static std::unique_ptr<SqliteConnection> open_file(const std::string& path);

  ~SqliteConnection() override;
  SqliteConnection(const SqliteConnection&) = delete;
  SqliteConnection& operator=(const SqliteConnection&) = delete;

  Dialect dialect() const override { return Dialect::SQLite; }
  void execute_script(std::string_view sql) override;
  int64_t execute(std::string_view sql, std::span<const Value> params = {}) override;
  void query(std::string_view sql, RowSink& sink, std::span<const Value> params = {}) override;
  std::optional<std::vector<Value>> select_one(std::string_view sql, std::span<const Value> params = {}) override;

  void begin() override;
  void commit() override;
  void rollback() override;
  bool in_transaction() const override;

  //! Joins the open transaction when there is one; otherwise the loader opens its own, with
  //! synchronous writes off until finish() commits it (or the loader is dropped and rolls it back).
  std::unique_ptr<BulkLoader> bulk_load(std::string_view table, const std::vector<std::string>& columns) override;

  //! The function lives as long as the connection; a second registration of the same name and
  //! arity replaces the first.
  bool register_function(std::string_view name, int arity, bool deterministic, SqlFunction fn) override;

  //! The raw handle, for code that needs the C API (valid for the life of the connection).
  sqlite3* handle() const { return db_; }
  const std::string& path() const { return path_; }

 private:
  SqliteConnection(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {}

  sqlite3* db_;
  std::string path_;
};

}  // namespace qf::rt::db
