// Bulk loads of the PostgreSQL backend: rows gathered as COPY text and sent in chunks, inside the
// caller's transaction or one of the loader's own.
#include <libpq-fe.h>

#include <charconv>

#include "runtime/db/pg_connection.h"
#include "runtime/db/pg_internal.h"

namespace qf::rt::db {

using namespace pg_detail;

namespace {

// COPY data is sent in pieces of about this size: large enough that the per-statement cost
// vanishes, small enough that a loader never holds much.
constexpr size_t kCopyChunk = 4u << 20;

}  // namespace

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
    buffer_.reserve(kCopyChunk + size_t{64} * 1024);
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
