// The PostgreSQL backend: connecting, parameter translation and binding, result streaming in
// single-row mode, transactions that survive (or report) a lost connection, and COPY bulk loads.
// A connection is used from one thread at a time (the runtime's UI thread).
#include "runtime/db/pg_connection.h"

#include <libpq-fe.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <utility>

namespace qf::rt::db {

namespace {

// Type oids of the built-in types the backend treats specially (fixed in the server's catalogue).
constexpr Oid kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kOid = 26, kFloat4 = 700, kFloat8 = 701,
              kDate = 1082, kNumeric = 1700;

// COPY data is sent in pieces of about this size: large enough that the per-statement cost
// vanishes, small enough that a loader never holds much.
constexpr size_t kCopyChunk = 4u << 20;

// Owns one PGresult.
class Result {
 public:
  explicit Result(PGresult* r = nullptr) : r_(r) {}
  ~Result() { PQclear(r_); }
  Result(Result&& o) noexcept : r_(std::exchange(o.r_, nullptr)) {}
  Result& operator=(Result&& o) noexcept {
    std::swap(r_, o.r_);
    return *this;
  }
  PGresult* get() const { return r_; }
  ExecStatusType status() const { return PQresultStatus(r_); }

 private:
  PGresult* r_;
};

std::string trimmed(std::string text) {
  // libpq ends its messages with a newline and starts a hint on a new line indented with a tab.
  for (size_t at; (at = text.find("\n\t")) != std::string::npos;) {
    const bool ended = at > 0 && (text[at - 1] == '.' || text[at - 1] == '?' || text[at - 1] == ':');
    text.replace(at, 2, ended ? " " : ". ");
  }
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

// The server's message for a failed result: the primary text and its detail, without the
// severity prefix and the statement excerpt that libpq's full message adds.
std::string message_of(const PGresult* r, const PGconn* conn) {
  const char* primary = r ? PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
  if (!primary) {
    const char* full = r ? PQresultErrorMessage(r) : "";
    std::string text = trimmed(full && *full ? full : PQerrorMessage(conn));
    return text.empty() ? "The database server reported an unknown error" : text;
  }
  std::string text = primary;
  if (const char* detail = PQresultErrorField(r, PG_DIAG_MESSAGE_DETAIL)) text += " (" + std::string(detail) + ")";
  return text;
}

bool ok(ExecStatusType s) { return s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK || s == PGRES_SINGLE_TUPLE; }

std::string double_text(double v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, static_cast<size_t>(r.ptr - buf));
}

// Parameter values in text format with their types (0 = let the server infer, as for a literal).
class Params {
 public:
  explicit Params(std::span<const Value> values) {
    const size_t n = values.size();
    types_.resize(n);
    owned_.resize(n);
    pointers_.resize(n);
    for (size_t i = 0; i < n; ++i) {
      const Value& v = values[i];
      switch (v.type()) {
        case Type::Null:
          types_[i] = 0;
          pointers_[i] = nullptr;
          continue;
        case Type::String:
          types_[i] = 0;
          pointers_[i] = v.str().c_str();  // the caller keeps the Values alive for the call
          continue;
        case Type::Long:
          types_[i] = kInt8;
          owned_[i] = std::to_string(v.as_long());
          break;
        case Type::Number:
          types_[i] = kFloat8;
          owned_[i] = double_text(v.to_double());
          break;
        case Type::Decimal:
          types_[i] = kNumeric;
          owned_[i] = v.as_decimal().to_string();
          break;
        case Type::Date:
          types_[i] = kDate;
          owned_[i] = v.as_date().to_string();
          break;
        case Type::Boolean:
          types_[i] = 0;  // "1"/"0" read as a number, a text or a boolean, whichever the column is
          owned_[i] = v.as_bool() ? "1" : "0";
          break;
      }
      pointers_[i] = owned_[i].c_str();
    }
  }
  int count() const { return static_cast<int>(types_.size()); }
  const Oid* types() const { return types_.empty() ? nullptr : types_.data(); }
  const char* const* values() const { return pointers_.empty() ? nullptr : pointers_.data(); }

 private:
  std::vector<Oid> types_;
  std::vector<std::string> owned_;
  std::vector<const char*> pointers_;
};

// How the cells of one result column are handed on.
enum class Kind { Text, Integer, Float, Bool, Bytea, Numeric };

Kind kind_of(Oid type) {
  switch (type) {
    case kInt2:
    case kInt4:
    case kInt8:
    case kOid: return Kind::Integer;
    case kFloat4:
    case kFloat8: return Kind::Float;
    case kBool: return Kind::Bool;
    case kBytea: return Kind::Bytea;
    case kNumeric: return Kind::Numeric;
    default: return Kind::Text;
  }
}

bool parse_float(std::string_view t, double& out) {
  if (t == "NaN") {
    out = std::nan("");
    return true;
  }
  if (t == "Infinity" || t == "-Infinity") {
    out = t[0] == '-' ? -HUGE_VAL : HUGE_VAL;
    return true;
  }
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
  return ec == std::errc() && end == t.data() + t.size();
}

// bytea in the server's hex output ("\x4142") as its bytes.
std::string bytea_bytes(std::string_view t) {
  if (t.size() < 2 || t[0] != '\\' || t[1] != 'x') return std::string(t);
  auto nibble = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
  std::string out;
  out.reserve((t.size() - 2) / 2);
  for (size_t i = 2; i + 1 < t.size(); i += 2) out += static_cast<char>(nibble(t[i]) << 4 | nibble(t[i + 1]));
  return out;
}

void deliver_cell(const PGresult* r, int row, int c, Kind kind, RowSink& sink) {
  if (PQgetisnull(r, row, c)) {
    sink.cell_null(c);
    return;
  }
  const std::string_view t(PQgetvalue(r, row, c), static_cast<size_t>(PQgetlength(r, row, c)));
  switch (kind) {
    case Kind::Integer: {
      int64_t v = 0;
      auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
      if (ec == std::errc() && end == t.data() + t.size())
        sink.cell_long(c, v);
      else
        sink.cell_text(c, t);  // an oid beyond int64 cannot occur; keep the text rather than lose it
      return;
    }
    case Kind::Float: {
      double v = 0;
      if (parse_float(t, v))
        sink.cell_double(c, v);
      else
        sink.cell_text(c, t);
      return;
    }
    case Kind::Bool: sink.cell_long(c, t == "t" ? 1 : 0); return;
    case Kind::Bytea: {
      const std::string bytes = bytea_bytes(t);
      sink.cell_text(c, bytes);
      return;
    }
    case Kind::Numeric:
    case Kind::Text: sink.cell_text(c, t); return;
  }
}

Value value_of(const PGresult* r, int row, int c, Kind kind) {
  if (PQgetisnull(r, row, c)) return Value();
  const std::string_view t(PQgetvalue(r, row, c), static_cast<size_t>(PQgetlength(r, row, c)));
  switch (kind) {
    case Kind::Integer: {
      int64_t v = 0;
      auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
      return ec == std::errc() && end == t.data() + t.size() ? Value(v) : Value(t);
    }
    case Kind::Float: {
      double v = 0;
      return parse_float(t, v) ? Value(v) : Value(t);
    }
    case Kind::Bool: return Value(int64_t{t == "t" ? 1 : 0});
    case Kind::Bytea: return Value(bytea_bytes(t));
    case Kind::Numeric:
      if (auto d = Decimal::parse(t)) return Value(*d);
      return Value(t);  // beyond what a Decimal holds (or NaN): the exact text
    case Kind::Text: break;
  }
  return Value(t);
}

// The rest of a running statement's results, read and dropped so that the connection can take
// the next one. Dropped early (an exception from a sink), it asks the server to cancel first.
class PendingResults {
 public:
  explicit PendingResults(PGconn* conn) : conn_(conn) {}
  ~PendingResults() {
    if (!conn_) return;
    if (PGcancel* cancel = PQgetCancel(conn_)) {
      char ignored[256];
      PQcancel(cancel, ignored, sizeof ignored);
      PQfreeCancel(cancel);
    }
    while (PGresult* r = PQgetResult(conn_)) PQclear(r);
  }
  void done() { conn_ = nullptr; }

 private:
  PGconn* conn_;
};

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

bool ident_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         static_cast<unsigned char>(c) >= 0x80;
}

}  // namespace

// ------------------------------------------------------------------------------------------------
// Free helpers

std::string pg_placeholders(std::string_view sql) {
  std::string out;
  out.reserve(sql.size() + 16);
  const size_t n = sql.size();
  int highest = 0;
  size_t i = 0;
  // Copies sql[i, end) and continues after it.
  auto copy_to = [&](size_t end) {
    end = std::min(end, n);
    out.append(sql.substr(i, end - i));
    i = end;
  };
  while (i < n) {
    const char c = sql[i];
    if (c == '\'') {
      // E'...' takes backslash escapes; a plain literal only doubles its quotes.
      const bool escapes = i > 0 && (sql[i - 1] == 'E' || sql[i - 1] == 'e') && (i < 2 || !ident_char(sql[i - 2]));
      size_t j = i + 1;
      while (j < n) {
        if (escapes && sql[j] == '\\') {
          j += 2;
        } else if (sql[j] == '\'') {
          if (j + 1 < n && sql[j + 1] == '\'') {
            j += 2;
          } else {
            ++j;
            break;
          }
        } else {
          ++j;
        }
      }
      copy_to(j);
    } else if (c == '"') {
      size_t j = i + 1;
      while (j < n) {
        if (sql[j] == '"') {
          if (j + 1 < n && sql[j + 1] == '"') {
            j += 2;
            continue;
          }
          ++j;
          break;
        }
        ++j;
      }
      copy_to(j);
    } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
      const size_t eol = sql.find('\n', i);
      copy_to(eol == std::string_view::npos ? n : eol + 1);
    } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
      // Block comments nest.
      size_t j = i + 2;
      int depth = 1;
      while (j < n && depth > 0) {
        if (sql[j] == '/' && j + 1 < n && sql[j + 1] == '*') {
          ++depth;
          j += 2;
        } else if (sql[j] == '*' && j + 1 < n && sql[j + 1] == '/') {
          --depth;
          j += 2;
        } else {
          ++j;
        }
      }
      copy_to(j);
    } else if (c == '$' && (i == 0 || !ident_char(sql[i - 1]))) {
      // A dollar quote $tag$...$tag$ (the tag does not start with a digit: $1 is a parameter).
      size_t j = i + 1;
      while (j < n && ident_char(sql[j]) && !(j == i + 1 && sql[j] >= '0' && sql[j] <= '9')) ++j;
      if (j < n && sql[j] == '$') {
        const std::string_view tag = sql.substr(i, j - i + 1);
        const size_t close = sql.find(tag, j + 1);
        copy_to(close == std::string_view::npos ? n : close + tag.size());
      } else {
        copy_to(i + 1);
      }
    } else if (c == '?') {
      size_t j = i + 1;
      while (j < n && sql[j] >= '0' && sql[j] <= '9') ++j;
      out += '$';
      if (j > i + 1) {
        const std::string_view digits = sql.substr(i + 1, j - i - 1);
        int number = 0;
        std::from_chars(digits.data(), digits.data() + digits.size(), number);
        highest = std::max(highest, number);
        out.append(digits);
      } else {
        out += std::to_string(++highest);
      }
      i = j;
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

std::string pg_url_without_password(std::string_view url) {
  std::string out(url);
  // user:password@ in the authority part, which ends at the first '/', '?' or '#' after "//".
  const size_t scheme = out.find("://");
  if (scheme != std::string::npos) {
    const size_t start = scheme + 3;
    const size_t end = std::min(out.find_first_of("/?#", start), out.size());
    const size_t at = out.rfind('@', end);
    if (at != std::string::npos && at >= start) {
      const size_t colon = out.find(':', start);
      if (colon != std::string::npos && colon < at) out.replace(colon + 1, at - colon - 1, "***");
    }
  }
  // password=... among the settings after '?'.
  const size_t query = out.find('?');
  if (query != std::string::npos) {
    for (size_t at = query; (at = out.find("password=", at)) != std::string::npos;) {
      if (out[at - 1] != '?' && out[at - 1] != '&') {
        at += 9;
        continue;
      }
      const size_t value = at + 9;
      const size_t end = std::min(out.find('&', value), out.size());
      out.replace(value, end - value, "***");
      at = value + 3;
    }
  }
  return out;
}

// One COPY text-format field: backslash, tab, newline and carriage return escaped (a line holds
// one row, tabs part its fields); null as \N, which an escaped text can never be.
static void copy_field(std::string& out, const Value& v) {
  switch (v.type()) {
    case Type::Null: out += "\\N"; return;
    case Type::String: {
      const std::string& text = v.str();
      size_t from = 0;
      // Runs without a character to escape (nearly every text) are appended whole.
      for (size_t at; (at = text.find_first_of("\\\t\n\r", from)) != std::string::npos; from = at + 1) {
        out.append(text, from, at - from);
        const char c = text[at];
        out += '\\';
        out += c == '\\' ? '\\' : c == '\t' ? 't' : c == '\n' ? 'n' : 'r';
      }
      out.append(text, from, std::string::npos);
      return;
    }
    case Type::Long: {
      char buf[24];
      auto r = std::to_chars(buf, buf + sizeof buf, v.as_long());
      out.append(buf, static_cast<size_t>(r.ptr - buf));
      return;
    }
    case Type::Number: out += double_text(v.to_double()); return;
    case Type::Decimal: out += v.as_decimal().to_string(); return;
    case Type::Date: out += v.as_date().to_string(); return;
    case Type::Boolean: out += v.as_bool() ? '1' : '0'; return;
  }
}

// ------------------------------------------------------------------------------------------------
// The bulk loader

class PgBulkLoader final : public BulkLoader {
 public:
  PgBulkLoader(PgConnection& conn, std::string copy_sql, size_t columns, bool owns_transaction)
      : conn_(conn), copy_sql_(std::move(copy_sql)), columns_(columns), owns_(owns_transaction) {
    buffer_.reserve(kCopyChunk + 64 * 1024);
  }

  ~PgBulkLoader() override {
    if (finished_ || !owns_) return;
    // Dropped without finish: the rows of an own transaction are discarded, never half-committed.
    try {
      if (conn_.in_transaction()) conn_.rollback();
    } catch (const DbError&) {
    }
  }

  void add_row(std::span<const Value> values) override {
    if (finished_) throw DbError("Bulk load already finished");
    if (values.size() != columns_)
      throw DbError("Bulk load row has " + std::to_string(values.size()) + " values for " + std::to_string(columns_) +
                    " columns");
    for (size_t i = 0; i < values.size(); ++i) {
      if (i) buffer_ += '\t';
      copy_field(buffer_, values[i]);
    }
    buffer_ += '\n';
    if (buffer_.size() >= kCopyChunk) flush();
  }

  void finish() override {
    if (finished_) return;
    flush();
    finished_ = true;
    if (owns_) conn_.commit();
  }

 private:
  // One COPY statement for the rows gathered so far.
  void flush() {
    if (buffer_.empty()) return;
    conn_.ensure_connected();
    PGconn* pg = conn_.conn_;
    Result start(PQexec(pg, copy_sql_.c_str()));
    if (start.status() != PGRES_COPY_IN) {
      conn_.note_transaction_state();
      conn_.fail(message_of(start.get(), pg));
    }
    std::string failure;
    if (PQputCopyData(pg, buffer_.data(), static_cast<int>(buffer_.size())) != 1) failure = trimmed(PQerrorMessage(pg));
    if (PQputCopyEnd(pg, failure.empty() ? nullptr : "the client could not send the rows") != 1 && failure.empty())
      failure = trimmed(PQerrorMessage(pg));
    while (PGresult* raw = PQgetResult(pg)) {
      Result r(raw);
      if (r.status() != PGRES_COMMAND_OK && failure.empty()) failure = message_of(r.get(), pg);
    }
    conn_.note_transaction_state();
    buffer_.clear();
    if (!failure.empty()) conn_.fail(failure);
  }

  PgConnection& conn_;
  std::string copy_sql_;
  size_t columns_;
  bool owns_;
  bool finished_ = false;
  std::string buffer_;
};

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
  return conn;
}

PgConnection::~PgConnection() { PQfinish(conn_); }

void PgConnection::configure_session() {
  PQsetNoticeReceiver(conn_, ignore_notice, nullptr);  // "already exists, skipping" and the like
  // The '?' scanner and the date parser rely on standard strings and ISO dates.
  run_command("SET standard_conforming_strings = on; SET DateStyle = 'ISO, YMD'", "configure the session");
  if (std::getenv("PGTZ")) return;  // libpq has set the zone the user asked for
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
  const std::string text = pg_placeholders(sql);
  Params p(params);
  Result r(PQexecParams(conn_, text.c_str(), p.count(), p.types(), p.values(), nullptr, nullptr, 0));
  note_transaction_state();
  if (r.status() == PGRES_EMPTY_QUERY) throw DbError("Empty SQL statement");
  if (!ok(r.status())) fail(message_of(r.get(), conn_));
  const std::string_view tag = PQcmdStatus(r.get());
  if (tag.starts_with("SELECT")) return 0;
  const char* rows = PQcmdTuples(r.get());
  return rows && *rows ? std::strtoll(rows, nullptr, 10) : 0;
}

void PgConnection::stream(std::string_view sql, std::span<const Value> params,
                          const std::function<void(const PGresult*)>& on_columns,
                          const std::function<void(const PGresult*, int)>& on_row) {
  ensure_connected();
  const std::string text = pg_placeholders(sql);
  Params p(params);
  if (!PQsendQueryParams(conn_, text.c_str(), p.count(), p.types(), p.values(), nullptr, nullptr, 0)) {
    note_transaction_state();
    fail(trimmed(PQerrorMessage(conn_)));
  }
  // One row per PGresult: the client holds one row at a time, however long the result.
  PQsetSingleRowMode(conn_);
  PendingResults pending(conn_);
  bool announced = false;
  std::string failure;
  while (PGresult* raw = PQgetResult(conn_)) {
    Result r(raw);
    const ExecStatusType status = r.status();
    if (status == PGRES_SINGLE_TUPLE || status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK) {
      if (!announced) on_columns(raw);
      announced = true;
      for (int row = 0, rows = PQntuples(raw); row < rows; ++row) on_row(raw, row);
    } else if (failure.empty()) {
      failure = status == PGRES_EMPTY_QUERY ? "Empty SQL statement" : message_of(raw, conn_);
    }
  }
  pending.done();
  note_transaction_state();
  if (!failure.empty()) fail(failure);
}

void PgConnection::query(std::string_view sql, RowSink& sink, std::span<const Value> params) {
  std::vector<Kind> kinds;
  stream(
      sql, params,
      [&](const PGresult* r) {
        const int n = PQnfields(r);
        std::vector<std::string> names;
        names.reserve(static_cast<size_t>(n));
        for (int c = 0; c < n; ++c) {
          names.emplace_back(PQfname(r, c));
          kinds.push_back(kind_of(PQftype(r, c)));
        }
        sink.columns(names);
      },
      [&](const PGresult* r, int row) {
        for (size_t c = 0; c < kinds.size(); ++c) deliver_cell(r, row, static_cast<int>(c), kinds[c], sink);
        sink.end_row();
      });
}

std::optional<std::vector<Value>> PgConnection::select_one(std::string_view sql, std::span<const Value> params) {
  std::vector<Kind> kinds;
  std::optional<std::vector<Value>> first;
  stream(
      sql, params,
      [&](const PGresult* r) {
        for (int c = 0, n = PQnfields(r); c < n; ++c) kinds.push_back(kind_of(PQftype(r, c)));
      },
      [&](const PGresult* r, int row) {
        if (first) return;  // later rows are read and dropped
        first.emplace();
        first->reserve(kinds.size());
        for (size_t c = 0; c < kinds.size(); ++c) first->push_back(value_of(r, row, static_cast<int>(c), kinds[c]));
      });
  return first;
}

void PgConnection::begin() {
  ensure_connected();
  if (in_transaction()) throw DbError("cannot start a transaction within a transaction");
  run_command("BEGIN", "begin a transaction");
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

std::unique_ptr<BulkLoader> PgConnection::bulk_load(std::string_view table, const std::vector<std::string>& columns) {
  if (columns.empty()) throw DbError("Bulk load into " + std::string(table) + " names no columns");
  auto quote = [this](std::string_view name) {
    char* q = PQescapeIdentifier(conn_, name.data(), name.size());
    if (!q) throw DbError(trimmed(PQerrorMessage(conn_)));
    std::string out(q);
    PQfreemem(q);
    return out;
  };
  std::string list;
  for (size_t i = 0; i < columns.size(); ++i) {
    if (i) list += ", ";
    list += quote(columns[i]);
  }
  const std::string target = quote(table);
  // Checks the table and the columns now rather than at the first flush, as SQLite's prepare does.
  execute("SELECT " + list + " FROM " + target + " LIMIT 0");
  std::string sql = "COPY " + target + " (" + list + ") FROM STDIN";
  const bool owns = !in_transaction();
  if (owns) begin();
  return std::make_unique<PgBulkLoader>(*this, std::move(sql), columns.size(), owns);
}

}  // namespace qf::rt::db
