// The SQLite backend: statement preparation and binding, result streaming, transactions and the
// bulk loader. A connection is used from one thread at a time (the runtime's UI thread).
#include "runtime/db/sqlite_connection.h"

#include <sqlite3.h>

#include <filesystem>
#include <utility>

namespace qf::rt::db {

namespace {

[[noreturn]] void fail(sqlite3* db) {
  const int code = sqlite3_extended_errcode(db);
  // The busy timeout ran out: another connection holds the lock.
  if ((code & 0xFF) == SQLITE_BUSY) throw DbError(lock_timeout_message(), DbError::kLockTimeout);
  throw DbError(sqlite3_errmsg(db), code);
}

// Owns one prepared statement.
class Statement {
 public:
  Statement() = default;
  explicit Statement(sqlite3_stmt* s) : s_(s) {}
  ~Statement() { sqlite3_finalize(s_); }
  Statement(Statement&& o) noexcept : s_(std::exchange(o.s_, nullptr)) {}
  Statement& operator=(Statement&& o) noexcept {
    std::swap(s_, o.s_);
    return *this;
  }
  sqlite3_stmt* get() const { return s_; }
  sqlite3_stmt* release() { return std::exchange(s_, nullptr); }

 private:
  sqlite3_stmt* s_ = nullptr;
};

// Prepares exactly one statement; a second statement in the text is refused rather than silently
// dropped (execute_script is the way to run several).
Statement prepare(sqlite3* db, std::string_view sql, unsigned flags = 0) {
  sqlite3_stmt* raw = nullptr;
  const char* tail = nullptr;
  if (sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), flags, &raw, &tail) != SQLITE_OK) fail(db);
  Statement st(raw);
  if (!raw) throw DbError("Empty SQL statement", SQLITE_MISUSE);
  const char* end = sql.data() + sql.size();
  if (tail && tail < end) {
    // Only blanks, semicolons or comments may follow; preparing them yields no statement.
    sqlite3_stmt* extra = nullptr;
    if (sqlite3_prepare_v2(db, tail, static_cast<int>(end - tail), &extra, nullptr) != SQLITE_OK) fail(db);
    if (extra) {
      sqlite3_finalize(extra);
      throw DbError("More than one SQL statement given where one was expected", SQLITE_MISUSE);
    }
  }
  return st;
}

// Binds one Value to parameter index i (1-based). Text is bound without copying: callers keep the
// Values alive until the statement has been stepped.
void bind_value(sqlite3* db, sqlite3_stmt* st, int i, const Value& v) {
  int rc = SQLITE_OK;
  switch (v.type()) {
    case Type::Null: rc = sqlite3_bind_null(st, i); break;
    case Type::String:
      rc = sqlite3_bind_text(st, i, v.str().data(), static_cast<int>(v.str().size()), SQLITE_STATIC);
      break;
    case Type::Long: rc = sqlite3_bind_int64(st, i, v.as_long()); break;
    case Type::Number: rc = sqlite3_bind_double(st, i, v.to_double()); break;
    case Type::Decimal: {
      Decimal d = v.as_decimal();
      rc = d.scale == 0 ? sqlite3_bind_int64(st, i, d.units) : sqlite3_bind_double(st, i, d.to_double());
      break;
    }
    case Type::Date: {
      std::string text = v.as_date().to_string();  // dates live in the database as ISO text
      rc = sqlite3_bind_text(st, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
      break;
    }
    case Type::Boolean: rc = sqlite3_bind_int(st, i, v.as_bool() ? 1 : 0); break;
  }
  if (rc != SQLITE_OK) fail(db);
}

void bind_all(sqlite3* db, sqlite3_stmt* st, std::span<const Value> params) {
  int expected = sqlite3_bind_parameter_count(st);
  if (static_cast<size_t>(expected) != params.size())
    throw DbError("The statement takes " + std::to_string(expected) + " parameters but " +
                      std::to_string(params.size()) + " were given",
                  SQLITE_RANGE);
  for (size_t i = 0; i < params.size(); ++i) bind_value(db, st, static_cast<int>(i) + 1, params[i]);
}

Value column_value(sqlite3_stmt* st, int c) {
  switch (sqlite3_column_type(st, c)) {
    case SQLITE_INTEGER: return Value(static_cast<int64_t>(sqlite3_column_int64(st, c)));
    case SQLITE_FLOAT: return Value(sqlite3_column_double(st, c));
    case SQLITE_NULL: return Value();
    default: {  // TEXT and BLOB both arrive as text
      const char* p = static_cast<const char*>(sqlite3_column_blob(st, c));
      return Value(std::string_view(p ? p : "", static_cast<size_t>(sqlite3_column_bytes(st, c))));
    }
  }
}

std::string quote_identifier(std::string_view name) {
  std::string out = "\"";
  for (char ch : name) {
    if (ch == '"') out += '"';
    out += ch;
  }
  out += '"';
  return out;
}

int query_int(sqlite3* db, const char* sql) {
  Statement st = prepare(db, sql);
  if (sqlite3_step(st.get()) != SQLITE_ROW) fail(db);
  return sqlite3_column_int(st.get(), 0);
}

class SqliteBulkLoader final : public BulkLoader {
 public:
  SqliteBulkLoader(sqlite3* db, Statement st, size_t columns, bool owns_transaction, int saved_synchronous)
      : db_(db), st_(std::move(st)), columns_(columns), owns_(owns_transaction), saved_sync_(saved_synchronous) {}

  ~SqliteBulkLoader() override {
    if (finished_) return;
    // Dropped without finish: the rows of an own transaction are discarded, never half-committed.
    st_ = Statement();
    if (owns_) {
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      restore_synchronous();
    }
  }

  void add_row(std::span<const Value> values) override {
    if (finished_) throw DbError("Bulk load already finished", SQLITE_MISUSE);
    if (values.size() != columns_)
      throw DbError(
          "Bulk load row has " + std::to_string(values.size()) + " values for " + std::to_string(columns_) + " columns",
          SQLITE_RANGE);
    sqlite3_stmt* st = st_.get();
    for (size_t i = 0; i < values.size(); ++i) bind_value(db_, st, static_cast<int>(i) + 1, values[i]);
    int rc = sqlite3_step(st);
    sqlite3_reset(st);
    if (rc != SQLITE_DONE) fail(db_);
  }

  void finish() override {
    if (finished_) return;
    st_ = Statement();
    finished_ = true;
    if (owns_) {
      int rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
      if (rc != SQLITE_OK) {
        std::string message = sqlite3_errmsg(db_);
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        restore_synchronous();
        throw DbError(message, rc);
      }
      restore_synchronous();
    }
  }

 private:
  void restore_synchronous() {
    std::string sql = "PRAGMA synchronous=" + std::to_string(saved_sync_);
    sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
  }

  sqlite3* db_;
  Statement st_;
  size_t columns_;
  bool owns_;
  int saved_sync_;
  bool finished_ = false;
};

}  // namespace

std::unique_ptr<SqliteConnection> SqliteConnection::open_file(const std::string& path) {
  auto cannot = [&](const std::string& why) { return DbError("Cannot open database \"" + path + "\": " + why); };
  if (path.empty()) throw DbError("Cannot open database: no file name given");
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) throw cannot("it is a directory");

  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    std::string why = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
    sqlite3_close_v2(raw);
    throw cannot(why);
  }
  std::unique_ptr<SqliteConnection> conn(new SqliteConnection(raw, path));
  sqlite3_extended_result_codes(raw, 1);
  sqlite3_busy_timeout(raw, kLockWaitSeconds * 1000);
  if (sqlite3_db_readonly(raw, "main") == 1) throw cannot("the file is read-only");
  // The first statement reads the file header, so a file that is not a database fails here. WAL
  // lets readers and one writer work side by side; under WAL, synchronous=NORMAL skips the sync on
  // each commit yet cannot corrupt the file (a power loss may only drop the last commits).
  char* err = nullptr;
  rc = sqlite3_exec(raw,
                    "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA temp_store=MEMORY;"
                    "PRAGMA cache_size=-65536; PRAGMA mmap_size=268435456;",
                    nullptr, nullptr, &err);
  if (rc != SQLITE_OK) {
    std::string why = err ? err : sqlite3_errstr(rc);
    sqlite3_free(err);
    throw cannot(why);
  }
  try {
    run_connection_setup(*conn);
  } catch (const DbError& e) {
    throw cannot(e.what());
  }
  return conn;
}

SqliteConnection::~SqliteConnection() {
  // close_v2 defers the close until any statement still alive is finalized.
  sqlite3_close_v2(db_);
}

void SqliteConnection::execute_script(std::string_view sql) {
  std::string text(sql);  // sqlite3_exec needs a terminated string
  char* err = nullptr;
  int rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &err);
  if (rc != SQLITE_OK) {
    std::string message = err ? err : sqlite3_errmsg(db_);
    sqlite3_free(err);
    throw DbError(message, sqlite3_extended_errcode(db_));
  }
}

int64_t SqliteConnection::execute(std::string_view sql, std::span<const Value> params) {
  Statement st = prepare(db_, sql);
  bind_all(db_, st.get(), params);
  // Counted as a difference of totals so that statements that change nothing (DDL) report 0
  // instead of the count left over from the previous change.
  int64_t before = sqlite3_total_changes64(db_);
  int rc;
  while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
  }
  if (rc != SQLITE_DONE) fail(db_);
  return sqlite3_total_changes64(db_) - before;
}

void SqliteConnection::query(std::string_view sql, RowSink& sink, std::span<const Value> params) {
  Statement st = prepare(db_, sql);
  sqlite3_stmt* s = st.get();
  bind_all(db_, s, params);
  const int n = sqlite3_column_count(s);
  std::vector<std::string> names;
  names.reserve(static_cast<size_t>(n));
  for (int c = 0; c < n; ++c) {
    const char* name = sqlite3_column_name(s, c);
    names.emplace_back(name ? name : "");
  }
  sink.columns(names);
  int rc;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    for (int c = 0; c < n; ++c) {
      switch (sqlite3_column_type(s, c)) {
        case SQLITE_INTEGER: sink.cell_long(c, sqlite3_column_int64(s, c)); break;
        case SQLITE_FLOAT: sink.cell_double(c, sqlite3_column_double(s, c)); break;
        case SQLITE_NULL: sink.cell_null(c); break;
        default: {
          const char* p = static_cast<const char*>(sqlite3_column_blob(s, c));
          sink.cell_text(c, std::string_view(p ? p : "", static_cast<size_t>(sqlite3_column_bytes(s, c))));
        }
      }
    }
    sink.end_row();
  }
  if (rc != SQLITE_DONE) fail(db_);
}

std::optional<std::vector<Value>> SqliteConnection::select_one(std::string_view sql, std::span<const Value> params) {
  Statement st = prepare(db_, sql);
  sqlite3_stmt* s = st.get();
  bind_all(db_, s, params);
  int rc = sqlite3_step(s);
  if (rc == SQLITE_DONE) return std::nullopt;
  if (rc != SQLITE_ROW) fail(db_);
  const int n = sqlite3_column_count(s);
  std::vector<Value> row;
  row.reserve(static_cast<size_t>(n));
  for (int c = 0; c < n; ++c) row.push_back(column_value(s, c));
  return row;
}

void SqliteConnection::begin() { execute_script("BEGIN"); }
void SqliteConnection::commit() { execute_script("COMMIT"); }
void SqliteConnection::rollback() { execute_script("ROLLBACK"); }
bool SqliteConnection::in_transaction() const { return sqlite3_get_autocommit(db_) == 0; }

std::unique_ptr<BulkLoader> SqliteConnection::bulk_load(std::string_view table,
                                                        const std::vector<std::string>& columns) {
  if (columns.empty()) throw DbError("Bulk load into " + std::string(table) + " names no columns", SQLITE_MISUSE);
  std::string sql = "INSERT INTO " + quote_identifier(table) + " (";
  std::string marks;
  for (size_t i = 0; i < columns.size(); ++i) {
    if (i) {
      sql += ", ";
      marks += ", ";
    }
    sql += quote_identifier(columns[i]);
    marks += '?';
  }
  sql += ") VALUES (" + marks + ")";
  Statement st = prepare(db_, sql, SQLITE_PREPARE_PERSISTENT);

  const bool owns = !in_transaction();
  int saved_sync = 1;
  if (owns) {
    // synchronous can only change outside a transaction. Without syncs an application crash still
    // loses only the uncommitted load; only a power loss during the load could harm the file, a risk
    // taken for loads that can be repeated (demo data, imports).
    saved_sync = query_int(db_, "PRAGMA synchronous");
    execute_script("PRAGMA synchronous=OFF");
    try {
      begin();
    } catch (...) {
      execute_script("PRAGMA synchronous=" + std::to_string(saved_sync));
      throw;
    }
  }
  return std::make_unique<SqliteBulkLoader>(db_, std::move(st), columns.size(), owns, saved_sync);
}

}  // namespace qf::rt::db
