// The PostgreSQL backend of db::Connection: a server database reached through libpq from a URL.
// Statements take '?' markers, sent to the server as $n parameters; query results stream row by
// row (libpq's single-row mode), so a retrieve of a million rows never holds the whole result in
// the client; bulk loads go through COPY. A lost or refused connection is a DbError carrying the
// server's (or libpq's) message, never a crash or a wait without end.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/db/connection.h"

struct pg_conn;
struct pg_result;

namespace qf::rt::db {

class PgConnection final : public Connection {
 public:
  //! Connects to the server and database a "postgresql://" (or "postgres://") URL names. Settings
  //! the URL leaves out get defaults: connect_timeout 10 s, TCP keepalives (a silent server is
  //! noticed within about a minute) and application_name quarnfield. The session always speaks
  //! UTF-8 with ISO dates, in the desk's own time zone (TZ as the C library reads it, whatever PGTZ
  //! says), so that today() is the local date as on the embedded database. Runs the connection
  //! setup (set_connection_setup) last. Throws DbError naming the URL without its password.
  static std::unique_ptr<PgConnection> open_url(const std::string& url);

  ~PgConnection() override;
  PgConnection(const PgConnection&) = delete;
  PgConnection& operator=(const PgConnection&) = delete;

  Dialect dialect() const override { return Dialect::PostgreSQL; }
  //! Runs one or more statements separated by ';' (the simple query protocol).
  void execute_script(std::string_view sql) override;
  //! Text parameters go untyped, so the server reads them as it reads a quoted literal (a text
  //! fills a date or numeric column); whole numbers go as bigint, other numbers as double precision
  //! or numeric, dates as date, booleans as "1"/"0". Returns the rows inserted, updated or deleted
  //! (0 for a SELECT or DDL).
  int64_t execute(std::string_view sql, std::span<const Value> params = {}) override;
  //! Integer columns arrive as cell_long, float columns as cell_double, booleans as 1/0, numeric
  //! as its exact text, bytea as its bytes and everything else (dates "yyyy-mm-dd", timestamps) as
  //! text. A failure after some rows were delivered still throws; the sink must discard them.
  void query(std::string_view sql, RowSink& sink, std::span<const Value> params = {}) override;
  //! As query, with numeric values as Decimal where they fit.
  std::optional<std::vector<Value>> select_one(std::string_view sql, std::span<const Value> params = {}) override;

  //! begin within a transaction, and commit or rollback outside one, fail as on SQLite. commit of
  //! a transaction in which a statement failed throws (the server has rolled it back).
  void begin() override;
  void commit() override;
  void rollback() override;
  //! Also true after the connection was lost inside a transaction, until commit (which then
  //! throws) or rollback ends it: the lost work must not look committed.
  bool in_transaction() const override;

  //! Rows are sent with COPY ... FROM STDIN in text format, in chunks of a few megabytes, so that
  //! several loaders may fill their tables side by side on one connection. Joins the open
  //! transaction; otherwise the loader opens its own, committed by finish() (rolled back when the
  //! loader is dropped unfinished).
  std::unique_ptr<BulkLoader> bulk_load(std::string_view table, const std::vector<std::string>& columns) override;

  //! The raw libpq handle, for code that needs the C API (valid for the life of the connection).
  pg_conn* handle() const { return conn_; }

 private:
  PgConnection(pg_conn* conn, std::string shown_url) : conn_(conn), shown_url_(std::move(shown_url)) {}

  friend class PgBulkLoader;
  void configure_session();
  // Before each statement: reconnects a connection lost outside a transaction; throws when it
  // cannot, or when a transaction was lost with it.
  void ensure_connected();
  // Remembers whether a transaction is open, for in_transaction() once the connection is gone.
  void note_transaction_state();
  void run_command(const std::string& sql, const char* what);
  // Throws DbError with the message, marked as a lost connection when the connection is gone.
  [[noreturn]] void fail(const std::string& message) const;
  // Throws DbError for a failed result: a lock wait that ran out says so, else as fail(message).
  [[noreturn]] void fail(const pg_result* r) const;
  // Sends one statement and hands on its result row by row as it arrives.
  void stream(std::string_view sql, std::span<const Value> params,
              const std::function<void(const pg_result*)>& on_columns,
              const std::function<void(const pg_result*, int row)>& on_row);

  pg_conn* conn_;
  std::string shown_url_;
  bool transaction_open_ = false;
};

//! The statement with every '?' marker replaced by a $n parameter: "?" takes the number after the
//! highest so far, "?NNN" becomes $NNN. Markers inside string literals ('...', E'...'), dollar
//! quotes, quoted identifiers and comments are left alone.
std::string pg_placeholders(std::string_view sql);

//! The statement with LIKE meaning what it means on SQLite (runtime/db/pg_like.cpp): a plain column
//! on the left read as text, and a single literal or marker pattern without an escape character
//! (ESCAPE ''). Everything else is left as it is.
std::string pg_plain_like(std::string_view sql);

//! The URL with the password (user:password@, or a password= setting) replaced by "***".
std::string pg_url_without_password(std::string_view url);

}  // namespace qf::rt::db
