// The database connection behind `sqlca`: one interface, one backend per engine (SQLite embedded,
// PostgreSQL server). Results stream cell by cell into a RowSink so that a retrieve fills the
// DataWindow's columnar store without an intermediate copy of the rows.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/db/dialect.h"
#include "runtime/value.h"

namespace qf::rt::db {

//! How long a statement waits for rows another session holds locked before it gives up (DbError
//! with kLockTimeout), on either engine.
inline constexpr int kLockWaitSeconds = 5;

//! What a statement that gave up waiting for a lock says, whatever the engine said.
inline std::string lock_timeout_message() {
  return "Another session holds a lock on the data to be written; gave up after waiting " +
         std::to_string(kLockWaitSeconds) + " s";
}

//! A statement the database refused, or a connection that failed; what() carries the database's message.
class DbError : public std::runtime_error {
 public:
  //! code() of an error that says the server cannot be reached (refused, lost), not that it
  //! refused a statement.
  static constexpr int kConnectionLost = -100;
  //! code() of a statement that gave up waiting for rows another session holds locked.
  static constexpr int kLockTimeout = -101;

  explicit DbError(const std::string& message, int code = -1) : std::runtime_error(message), code_(code) {}
  int code() const { return code_; }
  bool connection_lost() const { return code_ == kConnectionLost; }
  bool lock_timeout() const { return code_ == kLockTimeout; }

 private:
  int code_;
};

//! Receives a result set. Cells arrive row by row, left to right; every cell of a row is delivered
//! exactly once (through one of the cell_ calls) before end_row.
class RowSink {
 public:
  virtual ~RowSink() = default;
  //! Called once before the first row with the result's column names (as the database reports them).
  virtual void columns(const std::vector<std::string>& names) = 0;
  virtual void cell_null(int column) = 0;
  virtual void cell_text(int column, std::string_view text) = 0;
  virtual void cell_long(int column, int64_t value) = 0;
  virtual void cell_double(int column, double value) = 0;
  virtual void end_row() = 0;
};

//! Appends many rows to one table as fast as the engine allows (one transaction; COPY where there is one).
class BulkLoader {
 public:
  virtual ~BulkLoader() = default;
  //! One row; values in the column order given to Connection::bulk_load. Null values stay null.
  virtual void add_row(std::span<const Value> values) = 0;
  //! Flushes and commits; must be called once after the last row.
  virtual void finish() = 0;
};

//! A scalar SQL function computed in this process: the arguments as Values (null, text, whole or
//! floating numbers, as the engine hands them over), the result as a Value (a Date goes back as its
//! "yyyy-mm-dd" text).
using SqlFunction = std::function<Value(std::span<const Value> args)>;

class Connection {
 public:
  virtual ~Connection() = default;
  virtual Dialect dialect() const = 0;

  //! Makes name(arity arguments) callable from this connection's statements, computed by fn.
  //! Returns false on an engine that cannot call back into the client (PostgreSQL: there the
  //! function must be created in the database). Throws DbError when the engine refuses it.
  // NOLINTNEXTLINE(performance-unnecessary-value-param): fn is a sink the overrides move from.
  virtual bool register_function(std::string_view /*name*/, int /*arity*/, bool /*deterministic*/, SqlFunction /*fn*/) {
    return false;
  }

  //! Runs one or more statements without results. Throws DbError.
  virtual void execute_script(std::string_view sql) = 0;
  //! Runs one statement with bound parameters ($1/?-style markers are written as '?'); returns the
  //! number of rows changed. Throws DbError.
  virtual int64_t execute(std::string_view sql, std::span<const Value> params = {}) = 0;
  //! Runs a query and streams its rows into sink. Throws DbError.
  virtual void query(std::string_view sql, RowSink& sink, std::span<const Value> params = {}) = 0;
  //! The first row of a query, or nullopt when it has none. Throws DbError.
  virtual std::optional<std::vector<Value>> select_one(std::string_view sql, std::span<const Value> params = {}) = 0;

  virtual void begin() = 0;
  virtual void commit() = 0;
  virtual void rollback() = 0;
  virtual bool in_transaction() const = 0;

  virtual std::unique_ptr<BulkLoader> bulk_load(std::string_view table, const std::vector<std::string>& columns) = 0;
};

//! Runs fn inside the caller's transaction when one is open, else inside one of its own that
//! commits when fn returns and rolls back when it throws.
template <class Fn>
void as_one_unit(Connection& conn, Fn&& fn) {
  const bool own = !conn.in_transaction();
  if (own) conn.begin();
  try {
    fn();
    if (own) conn.commit();
  } catch (...) {
    if (own && conn.in_transaction()) conn.rollback();
    throw;
  }
}

//! What every connection gets as soon as it is open, whichever way it was opened (db::open,
//! SqliteConnection::open_file, PgConnection::open_url): the owner of the databases (the host)
//! registers its SQL functions here once, before it opens any. Replaces the previous setup; an
//! exception from it fails the open.
void set_connection_setup(std::function<void(Connection&)> setup);
//! Runs the setup on a connection just opened (the backends' open functions call it).
void run_connection_setup(Connection& conn);

//! Opens a connection from a location: a PostgreSQL URL ("postgresql://...") or a SQLite file path.
//! Throws DbError with a message fit for the user when the database cannot be opened.
std::unique_ptr<Connection> open(const std::string& location);

//! Whether a location names a PostgreSQL server ("postgresql://" or "postgres://", in any case)
//! rather than a SQLite file.
bool is_server_location(std::string_view location);

}  // namespace qf::rt::db
