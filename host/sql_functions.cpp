// today() and f_getpersonage on both engines. On SQLite a date argument arrives as the stored text
// and goes through the one date parser: a text that names no real day is no date, and the age of it
// is null, as on PostgreSQL, whose date columns cannot hold such a day at all.
#include "host/sql_functions.h"

#include <cstdlib>
#include <ctime>

namespace qf::host {

namespace {

rt::Value sql_today(std::span<const rt::Value>) {
  // A list of a million rows calls this per row; the date is only worked out again when the
  // second or the desk's zone (TZ) changes.
  thread_local std::time_t cached_at = -1;
  thread_local std::string cached_zone, cached;
  const std::time_t now = std::time(nullptr);
  const char* zone = std::getenv("TZ");
  const std::string_view zone_now = zone ? zone : "";
  if (now != cached_at || zone_now != cached_zone) {
    cached = rt::Date::today().to_string();
    cached_at = now;
    cached_zone = zone_now;
  }
  return rt::Value(cached);
}

std::optional<rt::Date> date_of(const rt::Value& v) {
  if (v.type() == rt::Type::Date) return v.as_date();
  if (v.is_string()) return rt::Date::parse(v.str());
  return std::nullopt;
}

rt::Value sql_getpersonage(std::span<const rt::Value> args) {
  const std::optional<rt::Date> on = date_of(args[0]), birth = date_of(args[1]);
  if (!on || !birth) return rt::Value();
  return rt::Value(age_in_years(*on, *birth));
}

// Written as single SQL expressions so that the planner inlines them into a query over a million
// rows; not STRICT, which would prevent that (a null argument still gives null). today() is the
// session's current date; the session runs in the desk's time zone (PgConnection::open_url).
constexpr std::string_view kPgFunctions = R"(
CREATE OR REPLACE FUNCTION today() RETURNS date LANGUAGE sql STABLE PARALLEL SAFE AS 'SELECT current_date';
CREATE OR REPLACE FUNCTION f_getpersonage(on_day date, birth date) RETURNS integer
  LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT (extract(year FROM on_day) - extract(year FROM birth))::integer
         - CASE WHEN (extract(month FROM on_day), extract(day FROM on_day))
                     < (extract(month FROM birth), extract(day FROM birth)) THEN 1 ELSE 0 END
$$;
)";

// Every connection opened in a process that loads the host gets the functions.
const bool kInstalled = (rt::db::set_connection_setup(&register_sql_functions), true);

}  // namespace

int64_t age_in_years(rt::Date on, rt::Date birth) {
  int oy, om, od, by, bm, bd;
  on.to_ymd(oy, om, od);
  birth.to_ymd(by, bm, bd);
  int64_t years = oy - by;
  // The birthday of this year not reached yet: one year less.
  if (om < bm || (om == bm && od < bd)) --years;
  return years;
}

void register_sql_functions(rt::db::Connection& conn) {
  (void)kInstalled;
  if (conn.dialect() != rt::db::Dialect::SQLite) return;
  conn.register_function("today", 0, false, &sql_today);
  conn.register_function("f_getpersonage", 2, true, &sql_getpersonage);
}

std::string_view postgres_function_sql() { return kPgFunctions; }

std::string postgres_drop_function_sql(const std::string& prefix) {
  return "DROP FUNCTION IF EXISTS " + prefix + "today();\nDROP FUNCTION IF EXISTS " + prefix +
         "f_getpersonage(date, date);\n";
}

}  // namespace qf::host
