// Fuzz target: the expression language end to end. The input is an expression's text; it is parsed
// and bound against a small table (text with CJK, a stray byte and null, whole numbers at the
// limits, decimals, dates, a flag), then evaluated as a value and as a condition over every row.
// An ExprError (does not parse, unknown name) is the expected refusal; anything else that escapes,
// and every sanitizer report, is a finding.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/expr/expression.h"
#include "runtime/text.h"

namespace {

using qf::rt::Date;
using qf::rt::Decimal;
using qf::rt::Value;
namespace expr = qf::rt::expr;

class Table : public expr::Scope, public expr::RowSource {
 public:
  int column_index(std::string_view name) const override {
    const std::string lowered = qf::rt::text::lower(name);
    for (size_t i = 0; i < kNames.size(); ++i)
      if (kNames[i] == lowered) return static_cast<int>(i);
    return -1;
  }
  Value column(int index, uint32_t row_id) const override { return rows_.at(row_id).at(static_cast<size_t>(index)); }
  std::optional<std::string_view> column_text(int index, uint32_t row_id) const override {
    const Value& v = rows_.at(row_id).at(static_cast<size_t>(index));
    if (v.is_string()) return std::string_view(v.str());
    return std::nullopt;
  }
  int64_t current_row() const override { return 2; }
  size_t size() const { return rows_.size(); }

 private:
  static inline const std::vector<std::string> kNames = {"name", "id", "score", "born", "flag", "code"};
  std::vector<std::vector<Value>> rows_ = {
      {Value("王秀英"), Value(int64_t{1}), Value(Decimal{1250, 2}), Value(Date::from_ymd(1957, 7, 21)), Value(true),
       Value("12")},
      {Value(), Value(std::numeric_limits<int64_t>::max()), Value(), Value(), Value(), Value(" -7 ")},
      {Value("a\xe7z"), Value(std::numeric_limits<int64_t>::min()), Value(Decimal{-5, 6}),
       Value(Date::from_ymd(2000, 2, 29)), Value(false), Value("")},
      {Value(""), Value(int64_t{0}), Value(1e308), Value(Date::from_ymd(1, 1, 1)), Value(true), Value("abc")},
  };
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const Table table;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const expr::Expression e = expr::Expression::compile(text, table);
    for (uint32_t r = 0; r < table.size(); ++r) {
      const expr::RowRef row{r, r + 1};
      const Value v = e.evaluate(table, row);
      (void)v.to_text();
      (void)e.test(table, row);
    }
  } catch (const expr::ExprError&) {
    // refused: the expected answer to text that is not an expression over these columns
  }
  return 0;
}
