// The PostgreSQL backend's connection: connecting and configuring the session, reconnecting a
// connection lost outside a transaction, statements without results, and transactions that
// survive (or report) a lost connection. Results stream in pg_stream.cpp, bulk loads in
// pg_copy.cpp. A connection is used from one thread at a time (the runtime's UI thread).
#include "runtime/db/pg_connection.h"

#include <libpq-fe.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "runtime/db/pg_internal.h"

namespace qf::rt::db {

using namespace pg_detail;

namespace {

void ignore_notice(void*, const PGresult*) {}

// The desk's time zone as the server names zones: from TZ, else from where /etc/localtime
// points; "" when neither says.
std::string local_zone_name() {
  auto after_zoneinfo = [](std::string_view path) -> std::string {
    const size_t at = path.find("zoneinfo/");
    return std::string(at == std::string_view::npos ? path : path.substr(at + 9));
  };
  if (const char* tz = std::getenv("TZ")) {
    std::string_view z(tz);
    if (!z.empty() && z[0] == ':') z.remove_prefix(1);
    if (z.empty()) return "UTC";  // an empty TZ means UTC to the C library too
    return after_zoneinfo(z);
  }
  std::error_code ec;
  const std::filesystem::path target = std::filesystem::read_symlink("/etc/localtime", ec);
  if (!ec && target.string().find("zoneinfo/") != std::string::npos) return after_zoneinfo(target.string());
  return {};
}

// The desk's current offset from UTC as "+08:00", for a zone the server does not know by name.
std::string local_utc_offset() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const long minutes = local.tm_gmtoff / 60;
  char buf[40];
  std::snprintf(buf, sizeof buf, "%c%02ld:%02ld", minutes < 0 ? '-' : '+', std::labs(minutes) / 60,
                std::labs(minutes) % 60);
  return buf;
}

}  // namespace

// ------------------------------------------------------------------------------------------------
// The connection

std::unique_ptr<PgConnection> PgConnection::open_url(const std::string& url) {
  const std::string shown = pg_url_without_password(url);
  // Later entries override earlier ones: the defaults first, then whatever the URL sets, then
  // the encoding every text of the runtime is in.
  const char* const keys[] = {"connect_timeout",
                              "keepalives",
                              "keepalives_idle",
                              "keepalives_interval",
                              "keepalives_count",
                              "application_name",
                              "dbname",
                              "client_encoding",
                              nullptr};
  const char* const values[] = {"10", "1", "30", "10", "3", "quarnfield", url.c_str(), "UTF8", nullptr};
  PGconn* raw = PQconnectdbParams(keys, values, 1);
  if (!raw)
    throw DbError("Cannot connect to the database server at " + shown + ": out of memory", DbError::kConnectionLost);
  if (PQstatus(raw) != CONNECTION_OK) {
    std::string why = trimmed(PQerrorMessage(raw));
    PQfinish(raw);
    throw DbError("Cannot connect to the database server at " + shown + ": " + why, DbError::kConnectionLost);
  }
  std::unique_ptr<PgConnection> conn(new PgConnection(raw, shown));
  conn->configure_session();
  run_connection_setup(*conn);
  return conn;
}

PgConnection::~PgConnection() { PQfinish(conn_); }

void PgConnection::configure_session() {
  PQsetNoticeReceiver(conn_, ignore_notice, nullptr);  // "already exists, skipping" and the like
  // The '?' scanner and the date parser rely on standard strings and ISO dates.
  run_command("SET standard_conforming_strings = on; SET DateStyle = 'ISO, YMD'", "configure the session");
  // The desk's zone even when PGTZ names another: today() must give the same date on both engines,
  // and the embedded one follows the C library's TZ. TimeZone is one of the settings a
  // transaction-pooling proxy (pgbouncer) tracks per client and restores on every server
  // connection it hands out, so setting it once per session holds there too.
  const std::string zone = local_zone_name();
  if (!zone.empty()) {
    if (char* quoted = PQescapeLiteral(conn_, zone.c_str(), zone.size())) {
      Result r(PQexec(conn_, ("SET TimeZone = " + std::string(quoted)).c_str()));
      PQfreemem(quoted);
      if (r.status() == PGRES_COMMAND_OK) return;
    }
  }
  run_command("SET TIME ZONE INTERVAL '" + local_utc_offset() + "' HOUR TO MINUTE", "set the time zone");
}

void PgConnection::run_command(const std::string& sql, const char* what) {
  Result r(PQexec(conn_, sql.c_str()));
  note_transaction_state();
  if (!ok(r.status())) fail(std::string("Cannot ") + what + ": " + message_of(r.get(), conn_));
}

void PgConnection::fail(const std::string& message) const {
  throw DbError(message, PQstatus(conn_) == CONNECTION_OK ? -1 : DbError::kConnectionLost);
}

void PgConnection::fail(const PGresult* r) const {
  // 55P03 lock_not_available: lock_timeout ran out while another session held the rows.
  const char* state = PQresultErrorField(r, PG_DIAG_SQLSTATE);
  if (state && std::string_view(state) == "55P03") throw DbError(lock_timeout_message(), DbError::kLockTimeout);
  fail(message_of(r, conn_));
}

void PgConnection::note_transaction_state() {
  if (PQstatus(conn_) != CONNECTION_OK) return;  // keep what was known before the loss
  const PGTransactionStatusType t = PQtransactionStatus(conn_);
  transaction_open_ = t == PQTRANS_INTRANS || t == PQTRANS_INERROR;
}

void PgConnection::ensure_connected() {
  // A server that ended the session (restart, administrator) has left its goodbye and an end of
  // file on the socket; reading them without blocking marks the connection bad before the next
  // statement goes out, instead of that statement failing. One read takes the goodbye, a second
  // meets the end of file; on a live connection both find nothing and return at once.
  for (int i = 0; i < 2 && PQstatus(conn_) == CONNECTION_OK; ++i) PQconsumeInput(conn_);
  if (PQstatus(conn_) == CONNECTION_OK) return;
  if (transaction_open_)
    throw DbError(
        "The connection to the database server was lost, and the open transaction with it; roll back "
        "and start again",
        DbError::kConnectionLost);
  PQreset(conn_);
  if (PQstatus(conn_) != CONNECTION_OK)
    throw DbError("The connection to the database server at " + shown_url_ +
                      " was lost and cannot be made again: " + trimmed(PQerrorMessage(conn_)),
                  DbError::kConnectionLost);
  configure_session();
}

bool PgConnection::in_transaction() const {
  if (PQstatus(conn_) != CONNECTION_OK) return transaction_open_;
  const PGTransactionStatusType t = PQtransactionStatus(conn_);
  return t == PQTRANS_INTRANS || t == PQTRANS_INERROR;
}

void PgConnection::execute_script(std::string_view sql) {
  ensure_connected();
  Result r(PQexec(conn_, std::string(sql).c_str()));
  note_transaction_state();
  if (!ok(r.status()) && r.status() != PGRES_EMPTY_QUERY) fail(message_of(r.get(), conn_));
}

int64_t PgConnection::execute(std::string_view sql, std::span<const Value> params) {
  ensure_connected();
  const std::string text = pg_placeholders(pg_plain_like(sql));
  Params p(params);
  Result r(PQexecParams(conn_, text.c_str(), p.count(), p.types(), p.values(), nullptr, nullptr, 0));
  note_transaction_state();
  if (r.status() == PGRES_EMPTY_QUERY) throw DbError("Empty SQL statement");
  if (!ok(r.status())) fail(r.get());
  const std::string_view tag = PQcmdStatus(r.get());
  if (tag.starts_with("SELECT")) return 0;
  const char* rows = PQcmdTuples(r.get());
  return rows && *rows ? std::strtoll(rows, nullptr, 10) : 0;
}

void PgConnection::begin() {
  ensure_connected();
  if (in_transaction()) throw DbError("cannot start a transaction within a transaction");
  run_command("BEGIN", "begin a transaction");
  // For this transaction only (a pooler may hand the session to someone else after it): a
  // statement waiting for rows another session holds gives up, as SQLite's busy timeout does.
  run_command("SET LOCAL lock_timeout = '" + std::to_string(kLockWaitSeconds) + "s'", "set the lock timeout");
}

void PgConnection::commit() {
  if (PQstatus(conn_) != CONNECTION_OK && transaction_open_) {
    transaction_open_ = false;
    throw DbError("The connection to the database server was lost; the transaction was not committed",
                  DbError::kConnectionLost);
  }
  ensure_connected();
  if (!in_transaction()) throw DbError("cannot commit - no transaction is active");
  if (PQtransactionStatus(conn_) == PQTRANS_INERROR) {
    // The server would answer COMMIT with a rollback and no error; say what happened instead.
    run_command("ROLLBACK", "roll back");
    throw DbError("The transaction was rolled back because one of its statements failed");
  }
  Result r(PQexec(conn_, "COMMIT"));
  note_transaction_state();
  if (!ok(r.status())) fail(message_of(r.get(), conn_));
  if (std::string_view(PQcmdStatus(r.get())) == "ROLLBACK")
    throw DbError("The transaction was rolled back by the server instead of committed");
}

void PgConnection::rollback() {
  if (PQstatus(conn_) != CONNECTION_OK && transaction_open_) {
    transaction_open_ = false;  // the server dropped the work with the connection
    return;
  }
  ensure_connected();
  if (!in_transaction()) throw DbError("cannot rollback - no transaction is active");
  run_command("ROLLBACK", "roll back");
}

}  // namespace qf::rt::db
