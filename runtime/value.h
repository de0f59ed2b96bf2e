// Values as scripts, expressions and DataWindow items see them: a small tagged value that may be
// null. Every type the dialogs use is here: text, whole numbers, floating numbers, fixed-point
// decimals, dates and booleans. Text is UTF-8 and is measured in characters by runtime/text.h.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace qf::rt {

//! A calendar date, stored as days since 1970-01-01 (proleptic Gregorian, <chrono>'s sys_days).
//! The one date type of the runtime, the database functions and the demo data: every date text is
//! read by parse, so a text that names no real day (2001-02-30) is no date anywhere.
struct Date {
  int32_t days = 0;

  //! The date, with months outside 1..12 and days past the month's end rolled over (2001-02-30
  //! gives 2001-03-02), for stepping by adding; from_civil for a date that must exist.
  static Date from_ymd(int year, int month, int day);
  //! The date year-month-day; nullopt when there is no such day.
  static std::optional<Date> from_civil(int year, int month, int day);
  //! Parses "yyyy-mm-dd" (month and day may have one digit; also the date part of
  //! "yyyy-mm-dd hh:mm:ss"); nullopt when malformed or when the day does not exist.
  static std::optional<Date> parse(std::string_view text);
  static Date today();
  void to_ymd(int& year, int& month, int& day) const;
  //! "yyyy-mm-dd".
  std::string to_string() const;
  auto operator<=>(const Date&) const = default;
};

//! A fixed-point decimal: units * 10^-scale. Enough for the money and measure columns (scale <= 6).
struct Decimal {
  int64_t units = 0;
  int8_t scale = 0;

  //! Parses "-12.50", "3", ".5"; nullopt when the text is not a plain decimal number.
  static std::optional<Decimal> parse(std::string_view text);
  static Decimal from_double(double v, int scale);
  double to_double() const;
  //! Shortest decimal text: 12.50 gives "12.5", 3.00 gives "3".
  std::string to_string() const;
};

enum class Type : uint8_t { Null, String, Long, Number, Decimal, Date, Boolean };

//! A runtime value; default-constructed it is null.
class Value {
 public:
  Value() = default;
  Value(std::string s) : v_(std::move(s)) {}
  Value(std::string_view s) : v_(std::string(s)) {}
  Value(const char* s) : v_(std::string(s)) {}
  Value(int64_t n) : v_(n) {}
  Value(int n) : v_(int64_t{n}) {}
  //! long and long long as a Long; only the one that is not int64_t itself needs this (which one
  //! that is depends on the platform, so a plain Value(long) would clash with Value(int64_t)).
  template <typename T>
  requires((std::is_same_v<T, long> || std::is_same_v<T, long long>)&&!std::is_same_v<T, int64_t>) Value(T n)
      : v_(static_cast<int64_t>(n)) {}
  Value(double d) : v_(d) {}
  Value(Decimal d) : v_(d) {}
  Value(Date d) : v_(d) {}
  Value(bool b) : v_(b) {}

  Type type() const { return static_cast<Type>(v_.index()); }
  bool is_null() const { return v_.index() == 0; }
  bool is_string() const { return type() == Type::String; }
  //! Long, Number and Decimal are numeric.
  bool is_numeric() const;

  const std::string& str() const { return std::get<std::string>(v_); }
  int64_t as_long() const { return std::get<int64_t>(v_); }
  Date as_date() const { return std::get<Date>(v_); }
  bool as_bool() const { return std::get<bool>(v_); }
  Decimal as_decimal() const { return std::get<Decimal>(v_); }
  //! Any numeric value as a double; 0 for non-numeric.
  double to_double() const;

  //! The value as text the way the string() function renders it; "" for null.
  std::string to_text() const;

  //! Three-way comparison for sorting and expressions; null sorts first; text compares bytewise
  //! (callers that need Chinese order use runtime/collation.h). Mixed numeric types compare by value.
  static int compare(const Value& a, const Value& b);
  //! Equality with numeric promotion; null equals nothing (use is_null).
  friend bool operator==(const Value& a, const Value& b);

 private:
  std::variant<std::monostate, std::string, int64_t, double, Decimal, Date, bool> v_;
};

}  // namespace qf::rt
