// The value rules of the expression language: how values compare, add up and count as conditions.
// Kept apart from the node classes so that the generic nodes and the specialised column nodes
// answer alike.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "runtime/expr/node.h"
#include "runtime/text.h"

namespace qf::rt::expr {

namespace {

// The most decimal places that decimal_arith and whole accept; pow10(18) is 10^18, which still
// fits in int64, so every pow10 call on a checked scale stays in range.
constexpr int kMaxScale = 18;

// Ten to the power n by repeated multiplication; any n of zero or less gives 1, and n above 18
// would overflow int64.
constexpr int64_t pow10(int n) {
  int64_t p = 1;
  while (n-- > 0) p *= 10;
  return p;
}

// A value that takes part in arithmetic as a number; text counts when it is one.
std::optional<Value> numeric_operand(const Value& v) {
  if (v.is_numeric()) return v;
  if (v.is_string()) return number_from_text(v.str());
  return std::nullopt;
}

// A value that compares as a number: numbers, numeric text, and booleans as 0 and 1.
std::optional<Value> comparable_number(const Value& v) {
  if (v.type() == Type::Boolean) return Value(int64_t{v.as_bool() ? 1 : 0});
  return numeric_operand(v);
}

std::optional<Date> comparable_date(const Value& v) {
  if (v.type() == Type::Date) return v.as_date();
  if (v.is_string()) return Date::parse(v.str());
  return std::nullopt;
}

bool is_number_like(const Value& v) { return v.is_numeric() || v.type() == Type::Boolean; }

// Division by zero gives the null Value rather than an infinity or NaN.
Value double_arith(ArithOp op, double x, double y) {
  switch (op) {
    case ArithOp::Add: return Value(x + y);
    case ArithOp::Sub: return Value(x - y);
    case ArithOp::Mul: return Value(x * y);
    case ArithOp::Div: return y == 0 ? Value() : Value(x / y);
  }
  return {};
}

// Decimal arithmetic in 128 bits; nullopt when the result does not fit a Decimal.
std::optional<Decimal> decimal_arith(ArithOp op, Decimal a, Decimal b) {
  // Scales outside 0..kMaxScale are refused so that the pow10 calls below cannot overflow.
  if (a.scale < 0 || a.scale > kMaxScale || b.scale < 0 || b.scale > kMaxScale) return std::nullopt;
  // 128 bits hold any product of two int64 unit counts and any unit count scaled up by at most
  // 10^18.
  __int128 x = a.units, y = b.units, r = 0;
  int scale = 0;
  // A product's scale is the sum: 1.5 (15, scale 1) times 2.25 (225, scale 2) gives 3375 at scale
  // 3, that is 3.375.
  if (op == ArithOp::Mul) {
    r = x * y;
    scale = a.scale + b.scale;
  } else {
    // A sum or difference first brings both to the larger scale: 1.5 + 0.25 becomes 150 + 25 = 175
    // at scale 2, that is 1.75.
    scale = std::max<int>(a.scale, b.scale);
    x *= pow10(scale - a.scale);
    y *= pow10(scale - b.scale);
    r = op == ArithOp::Add ? x + y : x - y;
  }
  // A product may carry more places than a Decimal holds; trailing zeros can go, other digits cannot.
  while (scale > kMaxScale) {
    // For example 1230 at scale 20 becomes 123 at scale 19, and then fails because 3 is not a
    // trailing zero.
    if (r % 10 != 0) return std::nullopt;
    r /= 10;
    --scale;
  }
  // Units outside int64 give nullopt, and arith then computes the result in double.
  if (r > std::numeric_limits<int64_t>::max() || r < std::numeric_limits<int64_t>::min()) return std::nullopt;
  return Decimal{static_cast<int64_t>(r), static_cast<int8_t>(scale)};
}

// Any other value becomes a whole number at scale 0; arith reaches this only with Long or Decimal
// operands.
Decimal as_decimal(const Value& v) { return v.type() == Type::Decimal ? v.as_decimal() : Decimal{v.as_long(), 0}; }

}  // namespace

Tri Node::cond(const RowSource& src, RowRef row) const { return truth(eval(src, row)); }

// Only numbers are tested against zero; text, including "1", and any other type count as false,
// unlike in arith.
Tri truth(const Value& v) {
  switch (v.type()) {
    case Type::Null: return Tri::Null;
    case Type::Boolean: return v.as_bool() ? Tri::True : Tri::False;
    case Type::Long: return v.as_long() != 0 ? Tri::True : Tri::False;
    case Type::Number:
    case Type::Decimal: return v.to_double() != 0 ? Tri::True : Tri::False;
    default: return Tri::False;
  }
}

Value from_tri(Tri t) { return t == Tri::Null ? Value() : Value(t == Tri::True); }

Tri negate(Tri t) { return t == Tri::Null ? Tri::Null : (t == Tri::True ? Tri::False : Tri::True); }

std::optional<Value> number_from_text(std::string_view s) {
  if (!text::is_number(s)) return std::nullopt;
  size_t b = 0, e = s.size();
  while (s[b] == ' ') ++b;
  while (s[e - 1] == ' ') --e;
  if (s[b] == '+') ++b;  // from_chars takes '-' but not '+'
  const char* first = s.data() + b;
  const char* last = s.data() + e;
  if (s.substr(b, e - b).find('.') == std::string_view::npos) {
    int64_t n = 0;
    auto [end, ec] = std::from_chars(first, last, n);
    if (ec == std::errc() && end == last) return Value(n);
  }
  double d = 0;
  std::from_chars(first, last, d);  // cannot fail: is_number admitted only digits, a point and a sign
  return Value(d);
}

// Reads the number at the start of text and ignores what follows: "  -3.5x" gives -3.5, while
// "abc", "." and "inf" give 0.
double leading_double(std::string_view s) {
  size_t b = 0;
  while (b < s.size() && s[b] == ' ') ++b;
  size_t digits_at = b;
  // digits_at only looks past the sign for the check; b keeps pointing at a '-' so that from_chars
  // reads it.
  if (digits_at < s.size() && (s[digits_at] == '+' || s[digits_at] == '-')) ++digits_at;
  if (digits_at >= s.size()) return 0;
  // Only a digit or a point may follow: from_chars would also read "inf" and "nan".
  char c = s[digits_at];
  if (!((c >= '0' && c <= '9') || c == '.')) return 0;
  if (s[b] == '+') ++b;
  double d = 0;
  std::from_chars(s.data() + b, s.data() + s.size(), d);
  return d;
}

bool holds(CmpOp op, int o) {
  switch (op) {
    case CmpOp::Eq: return o == 0;
    case CmpOp::Ne: return o != 0;
    case CmpOp::Lt: return o < 0;
    case CmpOp::Le: return o <= 0;
    case CmpOp::Gt: return o > 0;
    case CmpOp::Ge: return o >= 0;
  }
  return false;
}

// Tried in order: two numbers, then two values of the same string, date or boolean type. If either
// value is a number or a boolean, both are converted by comparable_number, so "10" > 9 holds and
// true equals 1. If either value is a date, text is parsed as a date. Any other pair is unordered.
std::optional<int> order(const Value& a, const Value& b) {
  Type ta = a.type(), tb = b.type();
  if (a.is_numeric() && b.is_numeric()) return Value::compare(a, b);
  if (ta == tb && (ta == Type::String || ta == Type::Date || ta == Type::Boolean)) return Value::compare(a, b);
  if (is_number_like(a) || is_number_like(b)) {
    auto x = comparable_number(a), y = comparable_number(b);
    if (x && y) return Value::compare(*x, *y);
    return std::nullopt;
  }
  if (ta == Type::Date || tb == Type::Date) {
    auto x = comparable_date(a), y = comparable_date(b);
    if (x && y) return x->days < y->days ? -1 : (x->days > y->days ? 1 : 0);
  }
  return std::nullopt;
}

// An unordered pair is False under every operator, including Ne: 'abc' != 1 is False, not True.
Tri compare(CmpOp op, const Value& a, const Value& b) {
  if (a.is_null() || b.is_null()) return Tri::Null;
  auto o = order(a, b);
  return o && holds(op, *o) ? Tri::True : Tri::False;
}

// Two strings are concatenated only by Add, so "1" + "2" gives "12", while "1" + 2 gives 3 through
// numeric_operand.
Value arith(ArithOp op, const Value& a, const Value& b) {
  if (a.is_null() || b.is_null()) return {};
  if (op == ArithOp::Add && a.is_string() && b.is_string()) {
    std::string s;
    s.reserve(a.str().size() + b.str().size());
    return Value(s.append(a.str()).append(b.str()));
  }
  auto x = numeric_operand(a), y = numeric_operand(b);
  if (!x || !y) return {};
  // Division always runs in double: 7 / 2 gives 3.5.
  if (op == ArithOp::Div) return double_arith(op, x->to_double(), y->to_double());
  // Long arithmetic is exact until it overflows; INT64_MAX + 1 then falls through to the double
  // result at the end.
  if (x->type() == Type::Long && y->type() == Type::Long) {
    int64_t p = x->as_long(), q = y->as_long(), r = 0;
    bool overflow = op == ArithOp::Add   ? __builtin_add_overflow(p, q, &r)
                    : op == ArithOp::Sub ? __builtin_sub_overflow(p, q, &r)
                                         : __builtin_mul_overflow(p, q, &r);
    if (!overflow) return Value(r);
  } else if (x->type() != Type::Number && y->type() != Type::Number) {
    if (auto d = decimal_arith(op, as_decimal(*x), as_decimal(*y))) return Value(*d);
  }
  return double_arith(op, x->to_double(), y->to_double());
}

// INT64_MIN, whether as a Long or as Decimal units, has no int64 negation, so it turns into a
// double. Text is negated through its number. Other text, null, booleans and dates give null.
Value negate(const Value& v) {
  switch (v.type()) {
    case Type::Long:
      if (v.as_long() == std::numeric_limits<int64_t>::min()) return Value(-v.to_double());
      return Value(-v.as_long());
    case Type::Number: return Value(-v.to_double());
    case Type::Decimal: {
      Decimal d = v.as_decimal();
      if (d.units == std::numeric_limits<int64_t>::min()) return Value(-v.to_double());
      return Value(Decimal{-d.units, d.scale});
    }
    case Type::String:
      if (auto n = number_from_text(v.str())) return negate(*n);
      return {};
    default: return {};
  }
}

// Truncates toward zero. NaN gives 0. Doubles at or beyond ±9.2e18 are clamped to the int64
// limits, which keeps the cast in range. The Decimal -1.75 (units -175, scale 2) gives -1.
std::optional<int64_t> whole(const Value& v) {
  switch (v.type()) {
    case Type::Long: return v.as_long();
    case Type::Number: {
      double d = std::trunc(v.to_double());
      if (!(d == d)) return 0;  // NaN
      if (d >= 9.2e18) return std::numeric_limits<int64_t>::max();
      if (d <= -9.2e18) return std::numeric_limits<int64_t>::min();
      return static_cast<int64_t>(d);
    }
    case Type::Decimal: {
      Decimal d = v.as_decimal();
      if (d.scale < 0 || d.scale > kMaxScale) return whole(Value(d.to_double()));
      return d.units / pow10(d.scale);  // C++ division truncates toward zero
    }
    case Type::String: return text::to_integer(v.str());
    case Type::Boolean: return v.as_bool() ? 1 : 0;
    default: return std::nullopt;
  }
}

}  // namespace qf::rt::expr
