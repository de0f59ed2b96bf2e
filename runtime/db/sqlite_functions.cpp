// SQL functions that the host's database provides and that SQLite lacks: today() and the age
// function f_getpersonage, so that a person list can select "f_getpersonage(today(), birthdate) as
// age". Dates travel as ISO text "yyyy-mm-dd", the way the SQLite schema stores them.
#include <sqlite3.h>

#include <ctime>
#include <string>

#include "runtime/db/sqlite_connection.h"
#include "runtime/value.h"

namespace qf::rt::db {

namespace {

struct Ymd {
  int y, m, d;
};

bool two_digits(std::string_view s, size_t at, int& out) {
  if (s[at] < '0' || s[at] > '9' || s[at + 1] < '0' || s[at + 1] > '9') return false;
  out = (s[at] - '0') * 10 + (s[at + 1] - '0');
  return true;
}

// Strict "yyyy-mm-dd" (anything after the tenth character, such as a time, is ignored).
std::optional<Ymd> parse_ymd(std::string_view s) {
  if (s.size() < 10 || s[4] != '-' || s[7] != '-') return std::nullopt;
  int hi, lo, m, d;
  if (!two_digits(s, 0, hi) || !two_digits(s, 2, lo) || !two_digits(s, 5, m) || !two_digits(s, 8, d))
    return std::nullopt;
  int y = hi * 100 + lo;
  static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (m < 1 || m > 12 || d < 1 || d > kDays[m - 1]) return std::nullopt;
  bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  if (m == 2 && d == 29 && !leap) return std::nullopt;
  return Ymd{y, m, d};
}

std::string_view arg_text(sqlite3_value* v) {
  const char* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
  return p ? std::string_view(p, static_cast<size_t>(sqlite3_value_bytes(v))) : std::string_view();
}

void sql_today(sqlite3_context* ctx, int, sqlite3_value**) {
  // A list of a million rows calls this per row; the clock is read each time but the date text is
  // only rebuilt when the second changes.
  thread_local std::time_t cached_at = -1;
  thread_local std::string cached;
  std::time_t now = std::time(nullptr);
  if (now != cached_at) {
    cached = Date::today().to_string();
    cached_at = now;
  }
  sqlite3_result_text(ctx, cached.data(), static_cast<int>(cached.size()), SQLITE_TRANSIENT);
}

void sql_getpersonage(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
    sqlite3_result_null(ctx);
    return;
  }
  std::optional<int64_t> age = age_in_years(arg_text(argv[0]), arg_text(argv[1]));
  if (age)
    sqlite3_result_int64(ctx, *age);
  else
    sqlite3_result_null(ctx);
}

}  // namespace

std::optional<int64_t> age_in_years(std::string_view on, std::string_view birth) {
  std::optional<Ymd> a = parse_ymd(on), b = parse_ymd(birth);
  if (!a || !b) return std::nullopt;
  int64_t years = a->y - b->y;
  // The birthday of this year not reached yet: one year less (29 February counts as reached on
  // 1 March in common years).
  if (a->m < b->m || (a->m == b->m && a->d < b->d)) --years;
  return years;
}

void register_sqlite_functions(sqlite3* db) {
  int rc = sqlite3_create_function_v2(db, "today", 0, SQLITE_UTF8, nullptr, sql_today, nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK)
    rc = sqlite3_create_function_v2(db, "f_getpersonage", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                    sql_getpersonage, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) throw DbError(sqlite3_errmsg(db), rc);
}

}  // namespace qf::rt::db
