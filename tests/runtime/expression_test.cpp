// Tests of the expression language: values of expressions row by row (null and error rows beside
// the normal ones), filters over a small buffer, the text fast paths, and limits on hostile input.
#include "runtime/expr/expression.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/text.h"

namespace qf::rt::expr {
namespace {

// A tiny buffer that is both the scope (column names) and the row source. column() reads are
// counted so that tests can see whether an expression took the string_view path.
class Table : public Scope, public RowSource {
 public:
  Table(std::vector<std::string> names, std::vector<std::vector<Value>> rows)
      : names_(std::move(names)), rows_(std::move(rows)) {}

  // Linear, case-insensitive lookup; -1 makes compile report an unknown column.
  int column_index(std::string_view name) const override {
    for (size_t i = 0; i < names_.size(); ++i)
      if (text::lower(names_[i]) == text::lower(name)) return static_cast<int>(i);
    return -1;
  }
  // Each call is counted. at() throws std::out_of_range for a row or index outside the table.
  Value column(int index, uint32_t row_id) const override {
    ++value_reads;
    return rows_.at(row_id).at(static_cast<size_t>(index));
  }
  // Gives a view into the stored string for text cells, which stays valid as long as the Table
  // does. Any other type answers nullopt.
  std::optional<std::string_view> column_text(int index, uint32_t row_id) const override {
    const Value& v = rows_.at(row_id).at(static_cast<size_t>(index));
    if (v.is_string()) return std::string_view(v.str());
    return std::nullopt;
  }
  // Fixed at 2, so currentrow() answers long 2 on every row, while getrow() follows the row
  // evaluated.
  int64_t current_row() const override { return 2; }

  size_t size() const { return rows_.size(); }
  // Row ids are 0-based and row numbers 1-based, so ref(2) evaluates as getrow() = 3.
  static RowRef ref(uint32_t row) { return RowRef{row, row + 1}; }

  // Row numbers (1-based) for which filter holds.
  std::vector<int64_t> filter(std::string_view text) const {
    // Column names are resolved against this table at compile time; the compiled form is then
    // tested on each row.
    Expression e = Expression::compile(text, *this);
    std::vector<int64_t> kept;
    for (uint32_t r = 0; r < rows_.size(); ++r)
      if (e.test(*this, ref(r))) kept.push_back(r + 1);
    return kept;
  }

  // mutable so that the const column() can count reads.
  mutable int value_reads = 0;

 private:
  std::vector<std::string> names_;
  std::vector<std::vector<Value>> rows_;
};

// A value with its kind, so that a case tells Long 1 from Number 1 and "1".
std::string show(const Value& v) {
  switch (v.type()) {
    case Type::Null: return "null";
    case Type::String: return "text " + v.str();
    case Type::Long: return "long " + v.to_text();
    case Type::Number: return "num " + v.to_text();
    case Type::Decimal: return "dec " + v.to_text();
    case Type::Date: return "date " + v.to_text();
    case Type::Boolean: return "bool " + v.to_text();
  }
  // Reached only for a type outside the listed cases.
  return "?";
}

// name: text with a null; id: whole numbers; code: text that is sometimes a number.
Table people() {
  return Table({"name", "id", "Code"}, {
                                           {Value("张三丰"), Value(int64_t{1}), Value("12")},
                                           {Value(), Value(int64_t{5}), Value("abc")},
                                           {Value("王小明"), Value(int64_t{120}), Value(" 7 ")},
                                       });
}

struct Case {
  std::string text;
  uint32_t row;
  std::string expected;  // show() of the value, or "error: <part of the message>"
};

// Compiles and evaluates one case, turning an ExprError into "error: " plus its message. An
// expected error matches when the message contains the text after the 7-character prefix.
void run(const Table& t, const std::vector<Case>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE("row " + std::to_string(c.row) + ": " + c.text);
    std::string actual;
    try {
      actual = show(Expression::compile(c.text, t).evaluate(t, Table::ref(c.row)));
    } catch (const ExprError& e) {
      actual = std::string("error: ") + e.what();
    }
    if (c.expected.starts_with("error: ")) {
      EXPECT_TRUE(actual.starts_with("error: ") && actual.find(c.expected.substr(7)) != std::string::npos)
          << "expected " << c.expected << ", got " << actual;
    } else {
      EXPECT_EQ(actual, c.expected);
    }
  }
}

// Integers compile to long and decimals to number; a literal too big for long, or a long sum that
// overflows, becomes a number. Division always gives a number, and division by zero gives null. +
// joins texts, a null operand gives null, and numeric text such as code "12" adds as a number: 13.
TEST(ExpressionTest, LiteralsAndArithmetic) {
  run(people(), {
                    {"'it~'s'", 0, "text it's"},
                    {"\"say ~\"hi~\"\"", 0, "text say \"hi\""},
                    {"'a~tb~~'", 0, "text a\tb~"},
                    {"'他说\"好\"'", 0, "text 他说\"好\""},
                    {"42", 0, "long 42"},
                    {"1.5", 0, "num 1.5"},
                    {".5", 0, "num 0.5"},
                    {"-3", 0, "long -3"},
                    {"99999999999999999999", 0, "num 1e+20"},
                    {"2 + 3 * 4", 0, "long 14"},
                    {"(2 + 3) * 4", 0, "long 20"},
                    {"10 - 2 - 3", 0, "long 5"},
                    {"7 / 2", 0, "num 3.5"},
                    {"7 / 0", 0, "null"},
                    {"1.5 + 1", 0, "num 2.5"},
                    {"9223372036854775807 + 1", 0, "num 9.22337203685478e+18"},
                    {"-id", 2, "long -120"},
                    {"- -id", 2, "long 120"},
                    {"'ab' + 'cd'", 0, "text abcd"},
                    {"name + '!'", 0, "text 张三丰!"},
                    {"name + '!'", 1, "null"},
                    {"id * 2", 1, "long 10"},
                    {"code + 1", 0, "long 13"},
                    {"code + 1", 1, "null"},
                    {"true", 0, "bool true"},
                });
}

// Text against a number is converted when it holds a number, so " 7 " equals 7. Text that holds no
// number answers false for both = and <>. A null operand answers null, and a date against text
// that is not a date answers false.
TEST(ExpressionTest, Comparisons) {
  run(people(), {
                    {"id = 1", 0, "bool true"},
                    {"id <> 1", 0, "bool false"},
                    {"id != 1", 1, "bool true"},
                    {"id >= 5", 1, "bool true"},
                    {"id < 5", 1, "bool false"},
                    {"1 < id", 2, "bool true"},  // literal first: mirrored, not swapped
                    {"5 > id", 0, "bool true"},
                    {"id = 1.0", 0, "bool true"},
                    {"name = '张三丰'", 0, "bool true"},
                    {"name = '张三丰'", 1, "null"},
                    {"'张三丰' = name", 1, "null"},
                    {"name > '张'", 0, "bool true"},
                    {"name <= '张'", 0, "bool false"},
                    {"CODE = 12", 0, "bool true"},  // text holding a number against a number
                    {"code = 7", 2, "bool true"},
                    {"code > 100", 0, "bool false"},
                    {"code = 12", 1, "bool false"},  // text that is not a number: false
                    {"code <> 12", 1, "bool false"},
                    {"code = '12'", 0, "bool true"},
                    {"code = '12'", 2, "bool false"},
                    {"id = '5'", 1, "bool true"},
                    {"id = 'abc'", 1, "bool false"},
                    {"name = 1", 0, "bool false"},
                    {"'b' > 'a'", 0, "bool true"},
                    {"trim(code) = '7'", 2, "bool true"},
                    {"today() > '2000-01-01'", 0, "bool true"},
                    {"today() = 'not a date'", 0, "bool false"},
                    {"id + 1 = 2", 0, "bool true"},
                    {"name = code", 1, "null"},
                });
}

// Nulls follow three-valued logic: null or true is true, null or false is null, and null and false
// is false. not binds looser than =, and and binds tighter than or.
TEST(ExpressionTest, LogicWithNulls) {
  run(people(), {
                    {"name = 'x' or id = 5", 1, "bool true"},
                    {"name = 'x' or id = 1", 1, "null"},
                    {"name = 'x' and id = 5", 1, "null"},
                    {"name = 'x' and id = 1", 1, "bool false"},
                    {"not (name = 'x')", 1, "null"},
                    {"not name = 'x'", 0, "bool true"},  // not is looser than =
                    {"NOT id = 1", 0, "bool false"},
                    {"id = 1 AnD Name like '张%'", 0, "bool true"},
                    {"id = 2 OR id = 3 or id = 1", 0, "bool true"},
                    {"id = 1 and not id = 1 or id = 1", 0, "bool true"},  // and before or
                });
}

// In like, % matches any run and _ one character, so '张_丰' matches the three-character name. A
// number is matched by its text, "120" against '12%'. A null name gives null. in with no match but
// a null item in the list gives null.
TEST(ExpressionTest, LikeAndIn) {
  run(people(), {
                    {"name like '%三%'", 0, "bool true"},
                    {"name like '张_丰'", 0, "bool true"},
                    {"name like '张_'", 0, "bool false"},
                    {"name LIKE '%王%'", 2, "bool true"},
                    {"name not like '王%'", 0, "bool true"},
                    {"name not like '王%'", 1, "null"},
                    {"name like '%'", 1, "null"},
                    {"id like '12%'", 2, "bool true"},  // a number is matched by its text
                    {"name like code", 0, "bool false"},
                    {"name like left(name, 1) + '%'", 2, "bool true"},
                    {"id in (1, 2, 3)", 0, "bool true"},
                    {"id in (1, 2, 3)", 1, "bool false"},
                    {"id not in (1, 2)", 1, "bool true"},
                    {"id in (1)", 0, "bool true"},
                    {"name in ('王小明', '李四')", 2, "bool true"},
                    {"name in ('王小明', '李四')", 1, "null"},
                    {"name not in ('王小明')", 0, "bool true"},
                    {"code in (12, 13)", 0, "bool true"},
                    {"code in ('7', 'abc')", 1, "bool true"},
                    {"id in ('5', 6)", 1, "bool true"},
                    {"getrow() in (2,3,8)", 1, "bool true"},
                    {"getrow() in (2,3,8)", 0, "bool false"},
                    {"id in (id, 3)", 2, "bool true"},
                    {"id in (name, 3)", 1, "null"},  // no match but a null item: unknown
                });
}

// if takes the else branch when the condition is null or text. rgb clamps each part to 0–255 and
// packs red low: RGB(235,245,245) = 235 + 245·256 + 245·65536 = 16119275. len counts characters,
// so 张三丰 is 3. pos is 1-based. integer and long cut toward zero, integer reads leading digits
// after spaces, and text with no number gives 0.
TEST(ExpressionTest, Functions) {
  run(people(), {
                    {"if(isNull(name), 0, 1)", 1, "long 0"},
                    {"if(isNull(name), 0, 1)", 0, "long 1"},
                    {"if(id > 3, 'big', 'small')", 1, "text big"},
                    {"if(name = 'x', 1, 2)", 1, "long 2"},  // unknown condition takes the else branch
                    {"IF(code, 1, 2)", 0, "long 2"},        // text is not a true condition
                    {"if(id, 1, 2)", 0, "long 1"},
                    {"isnull(code)", 1, "bool false"},
                    {"getrow()", 2, "long 3"},
                    {"currentrow()", 0, "long 2"},
                    {"RGB(235,245,245)", 0, "long 16119275"},
                    {"rgb(255, 255, 255)", 0, "long 16777215"},
                    {"rgb(300, -1, 0)", 0, "long 255"},
                    {"rgb(id, 0, name)", 1, "null"},
                    {"len(name)", 0, "long 3"},
                    {"len(name)", 1, "null"},
                    {"len(id)", 2, "long 3"},
                    {"left(name, 2)", 0, "text 张三"},
                    {"right(name, 1)", 0, "text 丰"},
                    {"right('部门,0', 2)", 0, "text ,0"},
                    {"mid(name, 2)", 0, "text 三丰"},
                    {"mid(name, 2, 1)", 0, "text 三"},
                    {"mid(name, id + 1, 1)", 0, "text 三"},
                    {"pos(name, '丰')", 0, "long 3"},
                    {"pos('abcabc', 'c', 4)", 0, "long 6"},
                    {"pos(name, code)", 1, "null"},
                    {"lower('AbC')", 0, "text abc"},
                    {"upper(name + 'x')", 0, "text 张三丰X"},
                    {"trim('  x  ')", 0, "text x"},
                    {"string(id)", 0, "text 1"},
                    {"string(1.5)", 0, "text 1.5"},
                    {"string(id = 1)", 0, "text true"},
                    {"string(name)", 1, "null"},
                    {"integer('  42abc')", 0, "long 42"},
                    {"integer(12.7)", 0, "long 12"},
                    {"long(-12.7)", 0, "long -12"},
                    {"integer('abc')", 0, "long 0"},
                    {"integer(name)", 1, "null"},
                    {"number('1.5')", 0, "num 1.5"},
                    {"number(id)", 0, "num 1"},
                    {"number('abc')", 0, "num 0"},
                    {"abs(-5)", 0, "long 5"},
                    {"abs(-1.5)", 0, "num 1.5"},
                    {"abs(id - 10)", 0, "long 9"},
                    {"abs(name)", 1, "null"},
                    {"today()", 0, show(Value(Date::today()))},
                });
}

// Positions are 1-based character counts, so "id = " ends at position 6, one past its five
// characters.
TEST(ExpressionTest, Errors) {
  run(people(), {
                    {"", 0, "error: empty expression"},
                    {"   ", 0, "error: empty expression"},
                    {"id = ", 0, "error: unexpected end of expression at position 6"},
                    {"(id = 1", 0, "error: expected ')' but the expression ends at position 8"},
                    {"id = 1)", 0, "error: unexpected ')' at position 7"},
                    {"id = 1 2", 0, "error: unexpected '2' at position 8"},
                    {"'abc", 0, "error: unterminated string at position 1"},
                    {"name = 'abc~'", 0, "error: unterminated string at position 8"},
                    {"nosuch = 1", 0, "error: unknown column 'nosuch' at position 1"},
                    {"foo(1)", 0, "error: unknown function 'foo' at position 1"},
                    {"left('a')", 0, "error: takes 2 arguments, not 1"},
                    {"mid('a')", 0, "error: takes 2 or 3 arguments, not 1"},
                    {"getrow(1)", 0, "error: takes 0 arguments, not 1"},
                    {"if(id, 1)", 0, "error: takes 3 arguments"},
                    {"getrow", 0, "error: function 'getrow' needs parentheses"},
                    {"id not 1", 0, "error: unexpected 'not' at position 4"},
                    {"id in 1", 0, "error: expected '(' after in"},
                    {"id in ()", 0, "error: unexpected ')' at position 8"},
                    {"12abc", 0, "error: malformed number at position 1"},
                    {"id # 1", 0, "error: unexpected character '#' at position 4"},
                    {"id ! 1", 0, "error: unexpected character '!' at position 4"},
                    {"f(1,", 0, "error: unexpected end of expression"},
                    {"left(name,,1)", 0, "error: unexpected ',' at position 11"},
                    // positions count characters, not bytes
                    {"name = '张' and ?", 0, "error: unexpected character '?' at position 16"},
                    {"name = '张三' and 张 = 1", 0, "error: unknown column '张' at position 17"},
                });
}

// test answers true only for boolean true or a nonzero number. Text, null, dates and unknown
// conditions answer false.
TEST(ExpressionTest, TestAnswersOnlyTrueForTrueValuesAndNonZeroNumbers) {
  Table t = people();
  struct Row {
    const char* text;
    uint32_t row;
    bool expected;
  };
  const std::vector<Row> cases = {
      {"1", 0, true},
      {"0", 0, false},
      {"0.5", 0, true},
      {"id", 0, true},
      {"id - 1", 0, false},
      {"name", 0, false},
      {"'1'", 0, false},
      {"name = 'x'", 1, false},
      {"isnull(name)", 1, true},
      {"not isnull(name)", 1, false},
      {"today()", 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Expression::compile(c.text, t).test(t, Table::ref(c.row)), c.expected);
  }
}

// The filters the dialogs use, over a buffer shaped like theirs.
TEST(ExpressionTest, Filters) {
  // Row 3 has an empty tname, and row 4 is null in every column except ParmID and tname.
  Table t({"ParmID", "HostName", "tname", "rolerelation", "isselect", "orgno"},
          {
              {Value(int64_t{1}), Value("王府井-01"), Value("张三"), Value("10"), Value(int64_t{1}), Value("12")},
              {Value(int64_t{50}), Value("host-b"), Value(), Value("20"), Value(int64_t{0}), Value("13")},
              {Value(int64_t{101}), Value("东王村"), Value(""), Value("10"), Value(int64_t{1}), Value("x12")},
              {Value(int64_t{3}), Value(), Value("李四"), Value(), Value(), Value()},
          });
  struct Filter {
    const char* text;
    std::vector<int64_t> kept;
  };
  // The if form keeps row 4 (a null condition takes the else branch 1), while rolerelation <> '10'
  // drops it as unknown. orgno = 12 keeps only row 1, because "x12" is not a number. len(tname) =
  // 2 holds for 张三 and 李四.
  const std::vector<Filter> filters = {
      {"ParmID<4 OR ParmID>100", {1, 3, 4}},
      {"HostName Like '%王%'", {1, 3}},
      {"HostName not like '%王%'", {2}},
      {"not (HostName like '%王%')", {2}},
      {"if(isNull(tname),0,1)", {1, 3, 4}},
      {"getrow() in (2,3,8)", {2, 3}},
      {"if(rolerelation='10', 0, 1)", {2, 4}},
      {"rolerelation <> '10'", {2}},
      {"isselect = 1", {1, 3}},
      {"orgno = 12", {1}},
      {"orgno in ('12', '13') and isselect = 0", {2}},
      {"tname = ''", {3}},
      {"len(tname) = 2 and ParmID < 10", {1, 4}},
  };
  for (const auto& f : filters) {
    SCOPED_TRACE(f.text);
    EXPECT_EQ(t.filter(f.text), f.kept);
  }
}

// Each expression compares a text column with literals or tests it for null. Every cell read goes
// through column_text, so column() is never called.
TEST(ExpressionTest, TextColumnsAgainstLiteralsReadCellsInPlace) {
  Table t = people();
  for (const char* text : {"name like '%三%'", "name = '王小明'", "name in ('a', 'b')", "code = 12",
                           "code not like 'a%'", "isnull(name)"}) {
    SCOPED_TRACE(text);
    Expression e = Expression::compile(text, t);
    t.value_reads = 0;
    e.test(t, Table::ref(0));
    e.test(t, Table::ref(2));
    EXPECT_EQ(t.value_reads, 0);
  }
}

// The branch not chosen is never evaluated, so id is never read in either form.
TEST(ExpressionTest, IfEvaluatesOnlyTheChosenBranch) {
  Table t = people();
  Expression e = Expression::compile("if(1 = 1, 7, id)", t);
  t.value_reads = 0;
  EXPECT_EQ(show(e.evaluate(t, Table::ref(0))), "long 7");
  EXPECT_EQ(t.value_reads, 0);
  Expression f = Expression::compile("if(1 = 2, id, 8)", t);
  EXPECT_TRUE(f.test(t, Table::ref(0)));
  EXPECT_EQ(t.value_reads, 0);
}

// 150 levels of parentheses still evaluate, but 100000, even unbalanced, raise ExprError instead
// of exhausting the stack. 5000 prefix nots or minuses, and a chain of 5000 additions, are refused
// the same way.
TEST(ExpressionTest, NestingIsCappedWithoutCrashing) {
  Table t = people();
  auto nested = [](int depth) { return std::string(depth, '(') + "id" + std::string(depth, ')'); };
  EXPECT_EQ(show(Expression::compile(nested(150), t).evaluate(t, Table::ref(0))), "long 1");
  EXPECT_THROW(Expression::compile(nested(100000), t), ExprError);
  EXPECT_THROW(Expression::compile(std::string(100000, '('), t), ExprError);

  std::string nots;
  for (int i = 0; i < 5000; ++i) nots += "not ";
  EXPECT_THROW(Expression::compile(nots + "id = 1", t), ExprError);
  std::string minus(5000, '-');
  EXPECT_THROW(Expression::compile(minus + "id", t), ExprError);

  std::string sum = "1";
  for (int i = 0; i < 5000; ++i) sum += "+1";
  EXPECT_THROW(Expression::compile(sum, t), ExprError);
}

TEST(ExpressionTest, LongGeneratedOrChainsAreNotNesting) {
  // Scripts build filters like "id = 1 or id = 2 or ..." for every selected key.
  Table t = people();
  // 1001 comparisons joined by or still compile. Row 0 (id 1) matches none; id 5 and id 120 = 24·5
  // each match one.
  std::string text = "id = 0";
  for (int i = 1; i <= 1000; ++i) text += " or id = " + std::to_string(i * 5);
  Expression e = Expression::compile(text, t);
  EXPECT_FALSE(e.test(t, Table::ref(0)));
  EXPECT_TRUE(e.test(t, Table::ref(1)));
  EXPECT_TRUE(e.test(t, Table::ref(2)));
}

TEST(ExpressionTest, MovedExpressionKeepsItsTree) {
  Table t = people();
  // After the move, b holds a's text and evaluates 120 · 2 = 240 on row 2.
  Expression a = Expression::compile("id * 2", t);
  Expression b = std::move(a);
  EXPECT_EQ(b.text(), "id * 2");
  EXPECT_EQ(show(b.evaluate(t, Table::ref(2))), "long 240");
}

}  // namespace
}  // namespace qf::rt::expr
