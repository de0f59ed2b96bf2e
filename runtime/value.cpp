// Values: calendar arithmetic for Date, fixed-point text for Decimal, and the conversions and
// ordering rules of Value that display, sorting and the expression evaluator share.
#include "runtime/value.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>

namespace qf::rt {

namespace {

// Scale limit of the exact fixed-point paths: parse stops keeping digits here, from_double clamps
// to it, and comparison and text fall back to double outside 0..18.
constexpr int kMaxScale = 18;  // 10^18 still fits an int64_t

// kPow10[k] is ten to the power k; callers clamp or check scales so that every index stays in
// 0..kMaxScale.
constexpr int64_t kPow10[kMaxScale + 1] = {1,
                                           10,
                                           100,
                                           1000,
                                           10000,
                                           100000,
                                           1000000,
                                           10000000,
                                           100000000,
                                           1000000000,
                                           10000000000,
                                           100000000000,
                                           1000000000000,
                                           10000000000000,
                                           100000000000000,
                                           1000000000000000,
                                           10000000000000000,
                                           100000000000000000,
                                           1000000000000000000};

// The calendar is <chrono>'s proleptic Gregorian one; a Date counts days as sys_days does.
std::chrono::sys_days to_sys_days(Date d) { return std::chrono::sys_days{std::chrono::days{d.days}}; }
Date from_sys_days(std::chrono::sys_days d) { return Date{static_cast<int32_t>(d.time_since_epoch().count())}; }

// Reads between min_digits and max_digits decimal digits at text[i]; advances i.
bool read_digits(std::string_view text, size_t& i, size_t min_digits, size_t max_digits, int& out) {
  // Stops at max_digits even when more digits follow: "12345" with a maximum of 4 reads 1234 and
  // leaves i on the '5'. Fails when fewer than min_digits were read.
  size_t start = i;
  out = 0;
  while (i < text.size() && i - start < max_digits && text[i] >= '0' && text[i] <= '9')
    out = out * 10 + (text[i++] - '0');
  return i - start >= min_digits;
}

// "hh:mm", "hh:mm:ss" or "hh:mm:ss.fff" with nothing after it.
bool valid_time(std::string_view t) {
  // The hour takes one or two digits, minutes and seconds exactly two, and the fraction any
  // nonempty run of digits. "9:05" and "09:05:60.5" pass; "09:5" and "09:05." fail.
  size_t i = 0;
  int h = 0, m = 0, s = 0;
  if (!read_digits(t, i, 1, 2, h) || h > 23) return false;
  if (i >= t.size() || t[i++] != ':' || !read_digits(t, i, 2, 2, m) || m > 59) return false;
  if (i == t.size()) return true;
  if (t[i++] != ':' || !read_digits(t, i, 2, 2, s) || s > 60) return false;  // 60: a leap second
  if (i == t.size()) return true;
  if (t[i++] != '.' || i == t.size()) return false;
  for (; i < t.size(); ++i)
    if (t[i] < '0' || t[i] > '9') return false;
  return true;
}

int sign_of(int64_t a, int64_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

// NaN is neither less nor greater, so it compares as 0 against any number.
int compare_doubles(double a, double b) { return a < b ? -1 : (a > b ? 1 : 0); }

// Exact comparison of two fixed-point numbers (a Long is one with scale 0). 128-bit products hold
// any int64 scaled by up to 10^18 without overflow.
int compare_fixed(int64_t au, int as, int64_t bu, int bs) {
  // The side with fewer decimals is scaled up: 1.5 (15, scale 1) against Long 2 (2, scale 0)
  // compares 15 with 20 and gives -1.
  __int128 a = au, b = bu;
  if (as < bs) a *= kPow10[bs - as];
  if (bs < as) b *= kPow10[as - bs];
  return a < b ? -1 : (a > b ? 1 : 0);
}

// Two Longs compare directly. A Number on either side sends both through to_double, which loses
// digits a double cannot hold.
int compare_numbers(const Value& a, const Value& b) {
  if (a.type() == Type::Long && b.type() == Type::Long) return sign_of(a.as_long(), b.as_long());
  if (a.type() == Type::Number || b.type() == Type::Number) return compare_doubles(a.to_double(), b.to_double());
  // Long and Decimal, or two Decimals: exact.
  Decimal x = a.type() == Type::Long ? Decimal{a.as_long(), 0} : a.as_decimal();
  Decimal y = b.type() == Type::Long ? Decimal{b.as_long(), 0} : b.as_decimal();
  // A Decimal scale outside 0..18 cannot index kPow10, so such a pair is compared as doubles.
  if (x.scale < 0 || x.scale > kMaxScale || y.scale < 0 || y.scale > kMaxScale)
    return compare_doubles(a.to_double(), b.to_double());
  return compare_fixed(x.units, x.scale, y.units, y.scale);
}

// Integral values print without a point (3.0 gives "3"), and 0.1+0.2 prints as "0.3" because 15
// significant digits round off the binary error.
std::string format_double(double v) {
  if (v == 0) return "0";  // also turns -0 into "0"
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.15g", v);  // %g drops trailing zeros; 15 digits hide binary noise
  return buf;
}

}  // namespace

// ---- Date ----

Date Date::from_ymd(int year, int month, int day) {
  // Months outside 1..12 and days past the month's end roll over, so callers can step by adding.
  using namespace std::chrono;
  // Month 13 of 2023 lands in January 2024 and month 0 in the previous December; the day is added
  // to the 1st, so 2024-02-30 gives 2024-03-01.
  const year_month first = std::chrono::year{year} / January + months{month - 1};
  return from_sys_days(sys_days{first / 1} + std::chrono::days{day - 1});
}

// Unlike from_ymd, impossible dates are rejected rather than rolled over: 2023-02-29 gives nullopt
// and 2024-02-29 gives a Date. The range check keeps negatives away from the unsigned casts.
std::optional<Date> Date::from_civil(int year, int month, int day) {
  using namespace std::chrono;
  if (month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
  const year_month_day ymd{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                           std::chrono::day{static_cast<unsigned>(day)}};
  if (!ymd.ok()) return std::nullopt;
  return from_sys_days(sys_days{ymd});
}

// Needs exactly four year digits and one or two for the month and the day, as in "2024-3-5". A
// time after a space or 'T' must be well-formed but is discarded; from_civil checks the calendar.
std::optional<Date> Date::parse(std::string_view text) {
  size_t i = 0;
  int y = 0, m = 0, d = 0;
  if (!read_digits(text, i, 4, 4, y) || i >= text.size() || text[i++] != '-') return std::nullopt;
  if (!read_digits(text, i, 1, 2, m) || i >= text.size() || text[i++] != '-') return std::nullopt;
  if (!read_digits(text, i, 1, 2, d)) return std::nullopt;
  if (i < text.size()) {
    if (text[i] != ' ' && text[i] != 'T') return std::nullopt;
    if (!valid_time(text.substr(i + 1))) return std::nullopt;
  }
  return from_civil(y, m, d);
}

// localtime_r makes this the date in the process's local time zone, not UTC.
Date Date::today() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return from_ymd(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

void Date::to_ymd(int& year, int& month, int& day) const {
  const std::chrono::year_month_day ymd{to_sys_days(*this)};
  year = static_cast<int>(ymd.year());
  month = static_cast<int>(static_cast<unsigned>(ymd.month()));
  day = static_cast<int>(static_cast<unsigned>(ymd.day()));
}

std::string Date::to_string() const {
  int y = 0, m = 0, d = 0;
  to_ymd(y, m, d);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y, m, d);
  return buf;
}

// ---- Decimal ----

std::optional<Decimal> Decimal::parse(std::string_view text) {
  // Takes an optional sign and at most one '.', with no blanks or exponent: "-1.25" gives units
  // -125, scale 2. Text without a digit, such as "." or "-", gives nullopt.
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  uint64_t units = 0;
  int scale = 0, digits = 0;
  bool point = false;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c == '.') {
      if (point) return std::nullopt;
      point = true;
      continue;
    }
    if (c < '0' || c > '9') return std::nullopt;
    ++digits;
    if (point && scale == kMaxScale) continue;  // finer digits than a Decimal holds are dropped
    // Rejects units that would pass INT64_MAX, so the later cast and negation stay in range.
    if (units > (static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) - (c - '0')) / 10) return std::nullopt;
    units = units * 10 + static_cast<uint64_t>(c - '0');
    if (point) ++scale;
  }
  if (digits == 0) return std::nullopt;
  int64_t u = static_cast<int64_t>(units);
  return Decimal{negative ? -u : u, static_cast<int8_t>(scale)};
}

// Scales v by 10^scale and rounds half away from zero: 0.125 at scale 2 is 12.5, which becomes 13
// units. NaN becomes 0 and larger magnitudes, infinities included, clamp to 9.2e18, which keeps
// the int64_t cast defined.
Decimal Decimal::from_double(double v, int scale) {
  if (scale < 0) scale = 0;
  if (scale > kMaxScale) scale = kMaxScale;
  double scaled = std::round(v * static_cast<double>(kPow10[scale]));
  constexpr double kLimit = 9.2e18;     // just inside the int64_t range
  if (!(scaled == scaled)) scaled = 0;  // NaN
  if (scaled > kLimit) scaled = kLimit;
  if (scaled < -kLimit) scaled = -kLimit;
  return Decimal{static_cast<int64_t>(scaled), static_cast<int8_t>(scale)};
}

// A negative scale goes through pow and multiplies: units 5 at scale -2 gives 500.
double Decimal::to_double() const {
  if (scale >= 0 && scale <= kMaxScale) return static_cast<double>(units) / static_cast<double>(kPow10[scale]);
  return static_cast<double>(units) * std::pow(10.0, -scale);
}

// Pads and inserts the point: units -5 at scale 3 gives "5", then "0005", then "0.005", then
// "-0.005". Units 1200 at scale 2 gives "12.00", trimmed to "12".
std::string Decimal::to_string() const {
  if (scale < 0 || scale > kMaxScale) return format_double(to_double());
  // Negating through uint64_t keeps INT64_MIN exact.
  uint64_t magnitude = units < 0 ? 0 - static_cast<uint64_t>(units) : static_cast<uint64_t>(units);
  std::string digits = std::to_string(magnitude);
  if (scale > 0) {
    if (digits.size() <= static_cast<size_t>(scale))
      digits.insert(0, static_cast<size_t>(scale) + 1 - digits.size(), '0');
    digits.insert(digits.size() - static_cast<size_t>(scale), 1, '.');
    while (digits.back() == '0') digits.pop_back();
    if (digits.back() == '.') digits.pop_back();
  }
  if (units < 0 && digits != "0") digits.insert(0, 1, '-');
  return digits;
}

// ---- Value ----

bool Value::is_numeric() const {
  Type t = type();
  return t == Type::Long || t == Type::Number || t == Type::Decimal;
}

double Value::to_double() const {
  switch (type()) {
    case Type::Long: return static_cast<double>(std::get<int64_t>(v_));
    case Type::Number: return std::get<double>(v_);
    case Type::Decimal: return std::get<Decimal>(v_).to_double();
    default: return 0;
  }
}

// Null gives an empty text, the same as an empty String.
std::string Value::to_text() const {
  switch (type()) {
    case Type::Null: return {};
    case Type::String: return std::get<std::string>(v_);
    case Type::Long: return std::to_string(std::get<int64_t>(v_));
    case Type::Number: return format_double(std::get<double>(v_));
    case Type::Decimal: return std::get<Decimal>(v_).to_string();
    case Type::Date: return std::get<Date>(v_).to_string();
    case Type::Boolean: return std::get<bool>(v_) ? "true" : "false";
  }
  return {};
}

// A total order for sorting: Null sorts first and ties only with Null, and numbers compare by
// value across their three types. Other mixed types order by variant index, and false sorts before
// true.
int Value::compare(const Value& a, const Value& b) {
  if (a.is_null() || b.is_null()) return a.is_null() == b.is_null() ? 0 : (a.is_null() ? -1 : 1);
  if (a.is_numeric() && b.is_numeric()) return compare_numbers(a, b);
  if (a.type() != b.type()) return a.v_.index() < b.v_.index() ? -1 : 1;
  switch (a.type()) {
    case Type::String: {
      int c = a.str().compare(b.str());  // char_traits<char> orders bytes as unsigned
      return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    case Type::Date: return sign_of(a.as_date().days, b.as_date().days);
    case Type::Boolean: return sign_of(a.as_bool(), b.as_bool());
    default: return 0;
  }
}

// Unlike compare, a Null equals nothing, not even another Null. Long 2 equals Decimal 2.00 through
// the exact numeric comparison.
bool operator==(const Value& a, const Value& b) {
  if (a.is_null() || b.is_null()) return false;
  if (a.is_numeric() && b.is_numeric()) return compare_numbers(a, b) == 0;
  return a.type() == b.type() && Value::compare(a, b) == 0;
}

}  // namespace qf::rt
