// Tests of runtime/value.h: calendar conversions, decimal text, and the rendering, ordering and
// equality of values across types.
#include "runtime/value.h"

#include <gtest/gtest.h>

#include <ctime>
#include <limits>
#include <vector>

namespace qf::rt {
namespace {

// Date holds days counted from 1970-01-01 as day 0, so 1969-12-31 is -1; each row checks from_ymd
// and to_ymd in both directions, including a leap day (2000-02-29) and dates well before the
// epoch.
TEST(DateTest, KnownDaysAndRoundTrip) {
  struct Case {
    int y, m, d;
    int32_t days;
  };
  const std::vector<Case> cases = {
      {1970, 1, 1, 0},     {1969, 12, 31, -1},   {2000, 2, 29, 11016},
      {2024, 3, 1, 19783}, {1900, 1, 1, -25567}, {1600, 3, 1, -135080},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.days);
    EXPECT_EQ(Date::from_ymd(c.y, c.m, c.d).days, c.days);
    int y = 0, m = 0, d = 0;
    // to_ymd returns nothing and writes the year, month and day into its three out-parameters, so
    // they start at zero and are compared as one vector.
    Date{c.days}.to_ymd(y, m, d);
    EXPECT_EQ((std::vector{y, m, d}), (std::vector{c.y, c.m, c.d}));
  }
  // Every day over several centuries, both sides of the epoch: each maps back to itself and the
  // calendar advances by exactly one day.
  int py = 0, pm = 0, pd = 0;
  // Seeding the previous date from day -200000 lets the first pass of the loop, at -199999,
  // already be checked as its successor.
  Date{-200000}.to_ymd(py, pm, pd);
  for (int32_t days = -199999; days <= 200000; ++days) {
    int y = 0, m = 0, d = 0;
    Date{days}.to_ymd(y, m, d);
    ASSERT_EQ(Date::from_ymd(y, m, d).days, days);
    // Three shapes count as the next day: the same month with the day plus one, the first of the
    // following month, or January 1 after December 31.
    bool next_day = (y == py && m == pm && d == pd + 1) || (y == py && m == pm + 1 && d == 1) ||
                    (y == py + 1 && m == 1 && d == 1 && pm == 12 && pd == 31);
    ASSERT_TRUE(next_day) << y << "-" << m << "-" << d;
    py = y, pm = m, pd = d;
  }
}

// from_ymd does not reject out-of-range parts but carries them over: month 13 of 2024 becomes
// January 2025, month 0 becomes December 2023, and day 0 of March becomes the last day of
// February, here the 29th because 2024 is a leap year.
TEST(DateTest, FromYmdRollsOver) {
  EXPECT_EQ(Date::from_ymd(2024, 1, 32).to_string(), "2024-02-01");
  EXPECT_EQ(Date::from_ymd(2024, 13, 1).to_string(), "2025-01-01");
  EXPECT_EQ(Date::from_ymd(2024, 0, 1).to_string(), "2023-12-01");
  EXPECT_EQ(Date::from_ymd(2024, 3, 0).to_string(), "2024-02-29");
}

// Unlike from_ymd, parse is strict: impossible dates such as 2023-02-29 or 2024-04-31 are
// rejected, the year needs four digits and '-' separators, and a time may follow a space or 'T'
// only as a full HH:MM with an optional seconds part; anything left over, even one trailing space,
// rejects the whole text.
TEST(DateTest, Parse) {
  struct Case {
    const char* text;
    const char* expected;
  };  // expected nullptr: rejected
  const std::vector<Case> cases = {
      {"2024-02-29", "2024-02-29"},
      {"2024-1-5", "2024-01-05"},
      {"2024-01-05 10:20:30", "2024-01-05"},
      {"2024-01-05T10:20", "2024-01-05"},
      {"2024-01-05 10:20:30.125", "2024-01-05"},
      {"2023-02-29", nullptr},
      {"2024-13-01", nullptr},
      {"2024-00-10", nullptr},
      {"2024-04-31", nullptr},
      {"24-01-05", nullptr},
      {"2024/01/05", nullptr},
      {"2024-01-05x", nullptr},
      {"2024-01-05 25:00", nullptr},
      {"2024-01-05 10:2", nullptr},
      {"2024-01-05 ", nullptr},
      {"", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto d = Date::parse(c.text);
    if (!c.expected) {
      EXPECT_FALSE(d.has_value());
      continue;
    }
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->to_string(), c.expected);
  }
}

TEST(DateTest, TodayIsWithinADayOfTheUtcDate) {
  // The local date differs from the UTC date by at most one day, whatever the time zone.
  auto utc_days = static_cast<int32_t>(std::time(nullptr) / 86400);
  int32_t today = Date::today().days;
  EXPECT_GE(today, utc_days - 1);
  EXPECT_LE(today, utc_days + 1);
}

// units and scale keep the digits exactly as written, so "12.50" is 1250 at scale 2, while
// to_string drops trailing fractional zeros; "-0.00" has zero units and shows as "0" without a
// sign.
TEST(DecimalTest, ParseAndShortestText) {
  struct Case {
    const char* text;
    int64_t units;
    int scale;
    const char* shown;
  };
  const std::vector<Case> cases = {
      {"12.50", 1250, 2, "12.5"},
      {"-0.5", -5, 1, "-0.5"},
      {"3.00", 300, 2, "3"},
      {".5", 5, 1, "0.5"},
      {"-12.50", -1250, 2, "-12.5"},
      {"0", 0, 0, "0"},
      {"-0.00", 0, 2, "0"},
      {"+7", 7, 0, "7"},
      {"0.000001", 1, 6, "0.000001"},
      {"9223372036854775807", std::numeric_limits<int64_t>::max(), 0, "9223372036854775807"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto d = Decimal::parse(c.text);
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->units, c.units);
    EXPECT_EQ(d->scale, c.scale);
    EXPECT_EQ(d->to_string(), c.shown);
  }
  // Surrounding spaces, an exponent and a value outside int64_t are all rejected rather than
  // trimmed or clamped.
  for (const char* bad : {"", "-", ".", "abc", "1.2.3", "1e5", " 1", "1 ", "99999999999999999999"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(Decimal::parse(bad).has_value());
  }
}

TEST(DecimalTest, FromAndToDouble) {
  // 0.125 at scale 2 is 12.5 units, which rounds to 13; -1.5 at scale 0 rounds to -2, not -1.
  EXPECT_EQ(Decimal::from_double(0.125, 2).units, 13);  // halves round away from zero
  EXPECT_EQ(Decimal::from_double(-1.5, 0).units, -2);
  Decimal d = Decimal::from_double(19.99, 2);
  EXPECT_EQ(d.units, 1999);
  EXPECT_EQ(d.scale, 2);
  EXPECT_DOUBLE_EQ(d.to_double(), 19.99);
  EXPECT_EQ((Decimal{-1999, 2}.to_string()), std::string("-19.99"));
}

// Null renders as the empty string; the double cases show at most 15 significant digits, so 0.1 +
// 0.2 prints as 0.3, whole doubles lose their ".0", -0.0 loses its sign and 1e20 switches to
// exponent form.
TEST(ValueTest, ToText) {
  struct Case {
    Value v;
    const char* text;
  };
  const std::vector<Case> cases = {
      {Value(), ""},
      {Value("张三"), "张三"},
      {Value(int64_t{-42}), "-42"},
      {Value(0.1 + 0.2), "0.3"},
      {Value(1.0 / 3), "0.333333333333333"},
      {Value(2.5), "2.5"},
      {Value(100.0), "100"},
      {Value(-0.0), "0"},
      {Value(1e20), "1e+20"},
      {Value(Decimal{1250, 2}), "12.5"},
      {Value(Date::from_ymd(2024, 3, 9)), "2024-03-09"},
      {Value(true), "true"},
      {Value(false), "false"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.v.to_text(), c.text);
}

TEST(ValueTest, LongAndLongLongAreLongs) {
  EXPECT_EQ(Value(5L).type(), Type::Long);
  EXPECT_EQ(Value(5LL).as_long(), 5);
  // A plain int literal also becomes a Long.
  EXPECT_EQ(Value(5).type(), Type::Long);
}

// compare returns -1, 0 or 1; null sorts below every value, even "", and Long, Double and Decimal
// compare by numeric value, while values of different kinds, such as "1" against 1, order by type.
TEST(ValueTest, Compare) {
  struct Case {
    Value a, b;
    int expected;
  };
  const std::vector<Case> cases = {
      {Value(), Value(), 0},
      {Value(), Value(int64_t{-5}), -1},
      {Value(""), Value(), 1},
      {Value(int64_t{2}), Value(2.0), 0},
      {Value(Decimal{250, 2}), Value(2.5), 0},
      {Value(int64_t{3}), Value(Decimal{299, 2}), 1},
      {Value(Decimal{1, 18}), Value(int64_t{0}), 1},
      // Beyond 2^53 a double cannot tell these apart; the exact comparison can.
      {Value(int64_t{9007199254740993}), Value(Decimal{9007199254740992, 0}), 1},
      {Value(Decimal{-1, 1}), Value(Decimal{-10, 2}), 0},
      {Value("a"), Value("b"), -1},
      {Value("z"), Value("张"), -1},  // bytes compare unsigned
      {Value("ab"), Value("a"), 1},
      {Value(Date{5}), Value(Date{-5}), 1},
      {Value(false), Value(true), -1},
      {Value("1"), Value(int64_t{1}), -1},  // different kinds: by type
      {Value(Date{0}), Value(false), -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.a.to_text() + " vs " + c.b.to_text());
    EXPECT_EQ(Value::compare(c.a, c.b), c.expected);
    // Swapping the operands must negate the result, so each row checks both orders.
    EXPECT_EQ(Value::compare(c.b, c.a), -c.expected);
  }
}

// == differs from compare: null never equals null although compare gives 0, and true does not
// equal 1.
TEST(ValueTest, Equality) {
  EXPECT_FALSE(Value() == Value());
  EXPECT_FALSE(Value() == Value(""));
  EXPECT_TRUE(Value(int64_t{1}) == Value(1.0));
  EXPECT_TRUE(Value(Decimal{150, 2}) == Value(Decimal{15, 1}));
  EXPECT_FALSE(Value("1") == Value(int64_t{1}));
  EXPECT_TRUE(Value("张") == Value("张"));
  EXPECT_FALSE(Value(true) == Value(int64_t{1}));
}

}  // namespace
}  // namespace qf::rt
