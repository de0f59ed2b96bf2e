// Results of the PostgreSQL backend: one statement sent, its rows read in single-row mode and handed
// on cell by cell (query) or as Values (select_one), with each server type mapped to the runtime's.
#include <libpq-fe.h>

#include <charconv>
#include <cmath>
#include <functional>

#include "runtime/db/pg_connection.h"
#include "runtime/db/pg_internal.h"

namespace qf::rt::db {

using namespace pg_detail;

namespace {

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

}  // namespace

void PgConnection::stream(std::string_view sql, std::span<const Value> params,
                          const std::function<void(const PGresult*)>& on_columns,
                          const std::function<void(const PGresult*, int)>& on_row) {
  ensure_connected();
  const std::string text = pg_placeholders(pg_plain_like(sql));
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

}  // namespace qf::rt::db
