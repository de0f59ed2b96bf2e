// The columnar row store: typed cells, text arenas, and the conversion of script values to the
// type a column stores.
#include "runtime/row_store.h"

#include <charconv>
#include <cmath>

namespace qf::rt {

namespace {

// Strips only ASCII spaces from both ends. Tabs and newlines are kept, so text such as "\t5" later
// fails to parse.
std::string_view trim_blanks(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// A whole text as a double: optional sign, digits, decimal point, exponent. nullopt otherwise.
std::optional<double> parse_double(std::string_view s) {
  s = trim_blanks(s);
  // A single leading '+' is dropped because std::from_chars accepts a leading '-' but not '+'. For
  // example, "  +2.5 " becomes "2.5" and parses as 2.5.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  double v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The whole trimmed text must be consumed: "12abc" stops at 'a' and gives nullopt, and so does
  // empty text. A value out of double's range also gives nullopt, through ec.
  if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
  return v;
}

std::optional<int64_t> parse_long(std::string_view s) {
  std::string_view t = trim_blanks(s);
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  int64_t v = 0;
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (ec == std::errc() && end == t.data() + t.size() && !t.empty()) return v;
  // When the text is not an integer, this retries it as a double and rounds half away from zero,
  // so "2.5" gives 3 and "1e3" gives 1000. The bound keeps llround inside int64 range. Integer
  // text beyond int64, such as "99999999999999999999", fails above, reads as 1e20 here and gives
  // nullopt.
  if (auto d = parse_double(s); d && std::isfinite(*d) && std::fabs(*d) < 9.2e18) return std::llround(*d);
  return std::nullopt;
}

}  // namespace

std::optional<Value> to_column_value(ColumnType type, int scale, const Value& v) {
  // A null input is null for every column type, before the type is looked at.
  if (v.is_null()) return Value();
  switch (type) {
    case ColumnType::Char:
      // Char columns never fail: strings are kept as they are and anything else goes through
      // to_text.
      if (v.is_string()) return v;
      return Value(v.to_text());
    case ColumnType::Long:
      switch (v.type()) {
        case Type::Long: return v;
        case Type::Number:
        case Type::Decimal: {
          double d = v.to_double();
          // NaN, infinities and magnitudes at or beyond 9.2e18 are rejected. Other values round to
          // the nearest integer, for example 3.7 to 4 and -2.5 to -3.
          if (!std::isfinite(d) || std::fabs(d) >= 9.2e18) return std::nullopt;
          return Value(int64_t{std::llround(d)});
        }
        case Type::Boolean: return Value(int64_t{v.as_bool() ? 1 : 0});
        case Type::String: {
          // Text of only spaces gives null rather than failure; the same rule holds for the
          // number, decimal and date cases.
          if (trim_blanks(v.str()).empty()) return Value();
          if (auto n = parse_long(v.str())) return Value(*n);
          return std::nullopt;
        }
        default: return std::nullopt;
      }
    case ColumnType::Number:
      switch (v.type()) {
        // Longs above 2^53 in magnitude can lose precision as doubles.
        case Type::Long:
        case Type::Number:
        case Type::Decimal: return Value(v.to_double());
        case Type::Boolean: return Value(v.as_bool() ? 1.0 : 0.0);
        case Type::String: {
          if (trim_blanks(v.str()).empty()) return Value();
          if (auto d = parse_double(v.str())) return Value(*d);
          return std::nullopt;
        }
        default: return std::nullopt;
      }
    case ColumnType::Decimal:
      switch (v.type()) {
        case Type::Decimal: return v;
        case Type::Long: return Value(Decimal{v.as_long(), 0});
        // The column scale is used only when the source is a double; a long or a parsed decimal
        // keeps its own value.
        case Type::Number: return Value(Decimal::from_double(v.to_double(), scale));
        case Type::String: {
          std::string_view t = trim_blanks(v.str());
          if (t.empty()) return Value();
          if (auto d = Decimal::parse(t)) return Value(*d);
          // Decimal::parse gets the first try. Only text it rejects but parse_double accepts is
          // read as a double and converted at the column's scale.
          if (auto d = parse_double(t)) return Value(Decimal::from_double(*d, scale));
          return std::nullopt;
        }
        // Booleans, like any other type not listed, cannot become a decimal.
        default: return std::nullopt;
      }
    case ColumnType::Date:
      switch (v.type()) {
        case Type::Date: return v;
        case Type::String: {
          std::string_view t = trim_blanks(v.str());
          if (t.empty()) return Value();
          if (auto d = Date::parse(t)) return Value(*d);
          return std::nullopt;
        }
        // Only Date values and date text convert; numbers do not.
        default: return std::nullopt;
      }
  }
  // Reached only for a ColumnType value outside the listed enumerators.
  return std::nullopt;
}

RowStore::RowStore(const std::vector<ColumnDef>& columns) {
  cols_.resize(columns.size());
  // Each column starts empty with just its type; rows_ stays 0 until rows are pushed.
  for (size_t i = 0; i < columns.size(); ++i) cols_[i].type = columns[i].type;
}

void RowStore::clear() {
  for (Column& col : cols_) {
    ColumnType t = col.type;
    // Assigning a fresh Column empties every vector, the arena and the edit table at once. The
    // type is kept across the reset.
    col = Column{};
    col.type = t;
  }
  rows_ = 0;
}

uint32_t RowStore::append_row() {
  // One push_null per column keeps every column's flag and value vectors the same length as rows_.
  for (int c = 0; c < column_count(); ++c) push_null(c);
  return finish_row();
}

Value RowStore::get(int c, uint32_t id) const {
  const Column& col = cols_[c];
  // The null bit is checked first. A null char cell still has an ends entry, but its other value
  // vectors hold only placeholders.
  if (col.flags[id] & kNull) return Value();
  switch (col.type) {
    case ColumnType::Char: return Value(text(c, id));
    case ColumnType::Long: return Value(col.longs[id]);
    case ColumnType::Number: return Value(col.numbers[id]);
    case ColumnType::Decimal: return Value(col.decimals[id]);
    case ColumnType::Date: return Value(Date{col.dates[id]});
  }
  return Value();
}

void RowStore::set_text(Column& col, uint32_t id, std::string_view s) {
  // The newest row, not yet redirected, owns the arena's tail: rewrite it there. This keeps rows
  // built by insertrow + setitem out of the side table.
  if (id + 1 == rows_ && !(col.flags[id] & kRedirected)) {
    // The previous cell's end is where this cell begins. For example, with ends [3,5], setting
    // "abcd" on row 1 cuts the arena to 3 bytes, appends the text and sets ends[1] to 7.
    uint32_t begin = id == 0 ? 0 : col.ends[id - 1];
    col.arena.resize(begin);
    col.arena.append(s);
    col.ends[id] = checked_end(col.arena.size());
    return;
  }
  // The cell's old bytes stay in the arena, and text() reads from edits from now on. Once
  // redirected, even the newest row keeps going through edits.
  col.edits[id].assign(s);
  col.flags[id] |= kRedirected;
}

void RowStore::set(int c, uint32_t id, const Value& v) {
  Column& col = cols_[c];
  if (v.is_null()) {
    // Only the flag changes: the stored value and any edit entry remain underneath.
    col.flags[id] |= kNull;
    return;
  }
  // Only the null bit is cleared; the redirected and modified bits stay as they were.
  col.flags[id] &= static_cast<uint8_t>(~kNull);
  switch (col.type) {
    case ColumnType::Char: set_text(col, id, v.str()); break;
    case ColumnType::Long: col.longs[id] = v.as_long(); break;
    case ColumnType::Number: col.numbers[id] = v.to_double(); break;
    case ColumnType::Decimal: col.decimals[id] = v.as_decimal(); break;
    case ColumnType::Date: col.dates[id] = v.as_date().days; break;
  }
}

void RowStore::clear_modified() {
  // Only kModified is cleared; the null and redirected bits survive.
  for (Column& col : cols_)
    for (uint8_t& f : col.flags) f &= static_cast<uint8_t>(~kModified);
}

}  // namespace qf::rt
