// SQL functions computed in this process on a SQLite connection: the bridge between the sqlite3
// function API and db::SqlFunction (arguments in, one Value out).
#include <sqlite3.h>

#include <string>
#include <vector>

#include "runtime/db/sqlite_connection.h"

namespace qf::rt::db {

namespace {

Value argument(sqlite3_value* v) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return Value(static_cast<int64_t>(sqlite3_value_int64(v)));
    case SQLITE_FLOAT: return Value(sqlite3_value_double(v));
    case SQLITE_NULL: return Value();
    default: {
      const char* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
      return Value(std::string_view(p ? p : "", static_cast<size_t>(sqlite3_value_bytes(v))));
    }
  }
}

void call(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  const auto& fn = *static_cast<const SqlFunction*>(sqlite3_user_data(ctx));
  std::vector<Value> args;
  args.reserve(static_cast<size_t>(argc));
  for (int i = 0; i < argc; ++i) args.push_back(argument(argv[i]));
  Value result;
  try {
    result = fn(args);
  } catch (const std::exception& e) {
    sqlite3_result_error(ctx, e.what(), -1);  // the statement fails with the message
    return;
  }
  switch (result.type()) {
    case Type::Null: sqlite3_result_null(ctx); return;
    case Type::Long: sqlite3_result_int64(ctx, result.as_long()); return;
    case Type::Number: sqlite3_result_double(ctx, result.to_double()); return;
    case Type::Boolean: sqlite3_result_int64(ctx, result.as_bool() ? 1 : 0); return;
    case Type::String:
    case Type::Decimal:
    case Type::Date: {
      const std::string text = result.to_text();
      sqlite3_result_text(ctx, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
      return;
    }
  }
}

void destroy(void* fn) { delete static_cast<SqlFunction*>(fn); }

}  // namespace

bool SqliteConnection::register_function(std::string_view name, int arity, bool deterministic, SqlFunction fn) {
  const std::string n(name);
  // SQLite owns the copy from here on and frees it with destroy, also when registration fails.
  auto* owned = new SqlFunction(std::move(fn));
  const int flags = SQLITE_UTF8 | (deterministic ? SQLITE_DETERMINISTIC : 0);
  const int rc = sqlite3_create_function_v2(db_, n.c_str(), arity, flags, owned, call, nullptr, nullptr, destroy);
  if (rc != SQLITE_OK) throw DbError(sqlite3_errmsg(db_), rc);
  return true;
}

}  // namespace qf::rt::db
