// The binder and the evaluation nodes. Binding resolves every column name to its index and checks
// every call once, so evaluation does no name look-ups. A column compared with, matched against or
// looked up in text literals gets a node that reads the cell as a string_view (no Value, no copy):
// that is what makes a filter over a large buffer cheap.
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "runtime/expr/lexer.h"
#include "runtime/expr/node.h"
#include "runtime/text.h"

namespace qf::rt::expr {

namespace {

// ---- generic nodes ----

class LiteralNode final : public Node {
 public:
  // truth_ is declared after value_, so it is initialised from the already-moved value; cond()
  // then returns the stored Tri on every row instead of re-deriving it. Swapping the two field
  // declarations would make truth() read value_ before it is constructed.
  explicit LiteralNode(Value v) : value_(std::move(v)), truth_(truth(value_)) {}
  Value eval(const RowSource&, RowRef) const override { return value_; }
  Tri cond(const RowSource&, RowRef) const override { return truth_; }

 private:
  Value value_;
  Tri truth_;
};

class ColumnNode final : public Node {
 public:
  explicit ColumnNode(int index) : index_(index) {}
  // Reads by row.id, the store's id, not row.number, which is only the row's position in the
  // current order.
  Value eval(const RowSource& src, RowRef row) const override { return src.column(index_, row.id); }

 private:
  int index_;
};

class NegateNode final : public Node {
 public:
  explicit NegateNode(NodePtr operand) : operand_(std::move(operand)) {}
  Value eval(const RowSource& src, RowRef row) const override { return negate(operand_->eval(src, row)); }

 private:
  NodePtr operand_;
};

class ArithNode final : public Node {
 public:
  ArithNode(ArithOp op, NodePtr l, NodePtr r) : op_(op), l_(std::move(l)), r_(std::move(r)) {}
  Value eval(const RowSource& src, RowRef row) const override {
    // Both operands are evaluated on every row, with no short cut; arith() then yields null when
    // either side is null or not a number.
    return arith(op_, l_->eval(src, row), r_->eval(src, row));
  }

 private:
  ArithOp op_;
  NodePtr l_, r_;
};

// A node whose nature is a condition: its value is derived from cond().
class Condition : public Node {
 public:
  // Subclasses implement only cond(); eval is final, so the value form of a condition can never
  // disagree with its condition form.
  Value eval(const RowSource& src, RowRef row) const final { return from_tri(cond(src, row)); }
};

class NotNode final : public Condition {
 public:
  explicit NotNode(NodePtr operand) : operand_(std::move(operand)) {}
  // Asks the operand for cond(), so an operand that is a Condition never builds a Value; a Null
  // operand stays unknown after negation.
  Tri cond(const RowSource& src, RowRef row) const override { return negate(operand_->cond(src, row)); }

 private:
  NodePtr operand_;
};

// and / or over any number of operands, stopping at the first that decides the result.
class LogicNode final : public Condition {
 public:
  LogicNode(bool is_and, std::vector<NodePtr> operands) : is_and_(is_and), operands_(std::move(operands)) {}
  Tri cond(const RowSource& src, RowRef row) const override {
    // For and, False decides and True is the neutral start; for or, the reverse. The result
    // becomes Null once any operand is Null and no later operand decides. For example, and(True,
    // Null, True) gives Null, while and(Null, False) returns False at the second operand.
    const Tri decisive = is_and_ ? Tri::False : Tri::True;
    Tri result = is_and_ ? Tri::True : Tri::False;
    for (const auto& o : operands_) {
      Tri t = o->cond(src, row);
      // Operands after the deciding one are not evaluated.
      if (t == decisive) return decisive;
      if (t == Tri::Null) result = Tri::Null;
    }
    return result;
  }

 private:
  bool is_and_;
  std::vector<NodePtr> operands_;
};

class CompareNode final : public Condition {
 public:
  CompareNode(CmpOp op, NodePtr l, NodePtr r) : op_(op), l_(std::move(l)), r_(std::move(r)) {}
  Tri cond(const RowSource& src, RowRef row) const override {
    // The general case, where neither side is a literal: both sides are built as Values for every
    // row.
    return compare(op_, l_->eval(src, row), r_->eval(src, row));
  }

 private:
  CmpOp op_;
  NodePtr l_, r_;
};

// Anything compared with a constant: the constant is not copied per row.
class CompareConstNode final : public Condition {
 public:
  CompareConstNode(CmpOp op, NodePtr l, Value c) : op_(op), l_(std::move(l)), c_(std::move(c)) {}
  // c_ is passed by reference, so the bound literal is shared by every row.
  Tri cond(const RowSource& src, RowRef row) const override { return compare(op_, l_->eval(src, row), c_); }

 private:
  CmpOp op_;
  NodePtr l_;
  Value c_;
};

class LikeNode final : public Condition {
 public:
  LikeNode(NodePtr l, NodePtr r, bool negated) : l_(std::move(l)), r_(std::move(r)), negated_(negated) {}
  Tri cond(const RowSource& src, RowRef row) const override {
    Value a = l_->eval(src, row);
    // A null text answers unknown before the pattern is even evaluated.
    if (a.is_null()) return Tri::Null;
    Value p = r_->eval(src, row);
    if (p.is_null()) return Tri::Null;
    // The scratch strings are filled only for values that are not strings; a string side is passed
    // through str() without a copy, and its empty scratch goes unused.
    std::string a_text = a.is_string() ? std::string() : a.to_text();
    std::string p_text = p.is_string() ? std::string() : p.to_text();
    bool m = text::like(a.is_string() ? a.str() : a_text, p.is_string() ? p.str() : p_text);
    // The match is exclusive-or'd with the negation: a match under 'not like' gives False, and a
    // miss gives True.
    return m != negated_ ? Tri::True : Tri::False;
  }

 private:
  NodePtr l_, r_;
  bool negated_;
};

// x [not] in (...): true when x equals an item; unknown when it equals none but an item was null.
class InNode final : public Condition {
 public:
  InNode(NodePtr l, std::vector<NodePtr> items, bool negated)
      : l_(std::move(l)), items_(std::move(items)), negated_(negated) {}
  Tri cond(const RowSource& src, RowRef row) const override {
    Value a = l_->eval(src, row);
    if (a.is_null()) return Tri::Null;
    Tri result = Tri::False;
    for (const auto& item : items_) {
      // Items after the first equal one are not evaluated. For example, 3 in (1, null) gives Null,
      // 3 not in (1, null) also gives Null because negating Null keeps it Null, and 1 in (1, null)
      // gives True.
      Tri t = compare(CmpOp::Eq, a, item->eval(src, row));
      if (t == Tri::True) {
        result = Tri::True;
        break;
      }
      if (t == Tri::Null) result = Tri::Null;
    }
    return negated_ ? negate(result) : result;
  }

 private:
  NodePtr l_;
  std::vector<NodePtr> items_;
  bool negated_;
};

class InConstNode final : public Condition {
 public:
  InConstNode(NodePtr l, std::vector<Value> items, bool negated)
      : l_(std::move(l)), items_(std::move(items)), negated_(negated) {}
  Tri cond(const RowSource& src, RowRef row) const override {
    Value a = l_->eval(src, row);
    if (a.is_null()) return Tri::Null;
    bool found = false;
    for (const Value& item : items_)
      if (compare(CmpOp::Eq, a, item) == Tri::True) {
        found = true;
        break;
      }
    return found != negated_ ? Tri::True : Tri::False;
  }

 private:
  NodePtr l_;
  std::vector<Value> items_;
  bool negated_;
};

// ---- column nodes that read text cells in place ----
// Each falls back to the cell's Value when the column is not text (or the cell is null), so the
// answers match the generic nodes exactly.

class ColumnTextCompareNode final : public Condition {
 public:
  ColumnTextCompareNode(int index, CmpOp op, Value text) : index_(index), op_(op), text_(std::move(text)) {}
  Tri cond(const RowSource& src, RowRef row) const override {
    // column_text yields a view only for a non-null text cell. A null cell or a cell of another
    // type falls through to the generic compare, which answers Null for a null cell.
    if (auto cell = src.column_text(index_, row.id)) {
      int c = cell->compare(text_.str());
      // string_view::compare only promises a sign, so it is folded to -1, 0 or 1 before holds()
      // sees it. For example, "abc" < "abd" gives a negative c, which becomes -1, and holds(Lt,
      // -1) is true.
      return holds(op_, c < 0 ? -1 : (c > 0 ? 1 : 0)) ? Tri::True : Tri::False;
    }
    return compare(op_, src.column(index_, row.id), text_);
  }

 private:
  int index_;
  CmpOp op_;
  Value text_;
};

class ColumnNumberCompareNode final : public Condition {
 public:
  ColumnNumberCompareNode(int index, CmpOp op, Value number) : index_(index), op_(op), number_(std::move(number)) {}
  Tri cond(const RowSource& src, RowRef row) const override {
    if (auto cell = src.column_text(index_, row.id)) {
      // A text cell is parsed as a number in place. For example, "12" > 10 gives Long 12, which
      // orders after 10, so the answer is True. A cell such as "abc" gives nullopt, and the
      // comparison answers False, not Null.
      auto n = number_from_text(*cell);
      return n && holds(op_, Value::compare(*n, number_)) ? Tri::True : Tri::False;
    }
    return compare(op_, src.column(index_, row.id), number_);
  }

 private:
  int index_;
  CmpOp op_;
  Value number_;
};

class ColumnLikeNode final : public Condition {
 public:
  ColumnLikeNode(int index, std::string_view pattern, bool negated)
      : index_(index), pattern_(pattern), negated_(negated) {}
  Tri cond(const RowSource& src, RowRef row) const override {
    bool m = false;
    if (auto cell = src.column_text(index_, row.id)) {
      // pattern_ is built once, in the constructor, from the literal, so no row re-reads the
      // pattern text. A non-text cell is matched through its to_text form, and a null cell answers
      // Null.
      m = pattern_.matches(*cell);
    } else {
      Value v = src.column(index_, row.id);
      if (v.is_null()) return Tri::Null;
      m = pattern_.matches(v.to_text());
    }
    return m != negated_ ? Tri::True : Tri::False;
  }

 private:
  int index_;
  text::LikePattern pattern_;
  bool negated_;
};

class ColumnTextInNode final : public Condition {
 public:
  ColumnTextInNode(int index, std::vector<Value> texts, bool negated)
      : index_(index), texts_(std::move(texts)), negated_(negated) {}
  Tri cond(const RowSource& src, RowRef row) const override {
    bool found = false;
    if (auto cell = src.column_text(index_, row.id)) {
      for (const Value& t : texts_)
        if (*cell == t.str()) {
          found = true;
          break;
        }
    } else {
      Value v = src.column(index_, row.id);
      // Only a null cell gives Null. Otherwise, as in InConstNode, the answer is just True or
      // False.
      if (v.is_null()) return Tri::Null;
      for (const Value& t : texts_)
        if (compare(CmpOp::Eq, v, t) == Tri::True) {
          found = true;
          break;
        }
    }
    return found != negated_ ? Tri::True : Tri::False;
  }

 private:
  int index_;
  std::vector<Value> texts_;
  bool negated_;
};

// isnull(column): a text cell answers without being copied out.
class ColumnIsNullNode final : public Condition {
 public:
  explicit ColumnIsNullNode(int index) : index_(index) {}
  Tri cond(const RowSource& src, RowRef row) const override {
    // A view proves the cell is non-null text. Its absence proves nothing, since column_text also
    // gives nullopt for cells of other types, so the Value is read to decide.
    if (src.column_text(index_, row.id)) return Tri::False;
    return src.column(index_, row.id).is_null() ? Tri::True : Tri::False;
  }

 private:
  int index_;
};

// ---- functions ----

enum class Fn : uint8_t {
  If,
  IsNull,
  GetRow,
  CurrentRow,
  Rgb,
  Trim,
  Len,
  Left,
  Right,
  Mid,
  Pos,
  Lower,
  Upper,
  String,
  Integer,
  Number,
  Abs,
  Today,
};

// min_args and max_args bound the argument count that bind_call accepts, and they form its error
// message; every arg() index below relies on that check.
struct FnInfo {
  std::string_view name;
  Fn fn;
  int min_args;
  int max_args;
};

// Names must be lower case because find_function compares them against a lowered name. "long" is a
// second name for Fn::Integer.
constexpr FnInfo kFunctions[] = {
    {"if", Fn::If, 3, 3},           {"isnull", Fn::IsNull, 1, 1},
    {"getrow", Fn::GetRow, 0, 0},   {"currentrow", Fn::CurrentRow, 0, 0},
    {"rgb", Fn::Rgb, 3, 3},         {"trim", Fn::Trim, 1, 1},
    {"len", Fn::Len, 1, 1},         {"left", Fn::Left, 2, 2},
    {"right", Fn::Right, 2, 2},     {"mid", Fn::Mid, 2, 3},
    {"pos", Fn::Pos, 2, 3},         {"lower", Fn::Lower, 1, 1},
    {"upper", Fn::Upper, 1, 1},     {"string", Fn::String, 1, 1},
    {"integer", Fn::Integer, 1, 1}, {"long", Fn::Integer, 1, 1},
    {"number", Fn::Number, 1, 1},   {"abs", Fn::Abs, 1, 1},
    {"today", Fn::Today, 0, 0},
};

const FnInfo* find_function(std::string_view name) {
  // Lowering the looked-up name makes function names case-insensitive. The linear scan runs only
  // at bind time, never per row.
  std::string lowered = text::lower(name);
  for (const FnInfo& f : kFunctions)
    if (f.name == lowered) return &f;
  return nullptr;
}

// A value's text without copying when it already is text.
std::string_view text_of(const Value& v, std::string& scratch) {
  // The returned view points into v or into scratch, so it is valid only while both outlive its
  // use.
  if (v.is_string()) return v.str();
  scratch = v.to_text();
  return scratch;
}

class CallNode final : public Node {
 public:
  CallNode(Fn fn, std::vector<NodePtr> args) : fn_(fn), args_(std::move(args)) {}

  Value eval(const RowSource& src, RowRef row) const override {
    switch (fn_) {
      // if() forwards to the branch picked by chosen(), so the other branch is not evaluated.
      case Fn::If: return chosen(src, row).eval(src, row);
      case Fn::IsNull: return Value(arg(0, src, row).is_null());
      // row.number is the 1-based position in the current order, not the store id.
      case Fn::GetRow: return Value(row.number);
      case Fn::CurrentRow: return Value(src.current_row());
      case Fn::Today: return Value(Date::today());
      case Fn::Rgb: return rgb(src, row);
      case Fn::Integer: {
        auto w = whole(arg(0, src, row));
        // A value that whole() cannot read, such as null or a date, gives a null Value.
        return w ? Value(*w) : Value();
      }
      case Fn::Number: return number(arg(0, src, row));
      case Fn::Abs: return abs(arg(0, src, row));
      case Fn::String: {
        Value v = arg(0, src, row);
        // Null stays null rather than becoming text.
        return v.is_null() ? Value() : Value(v.to_text());
      }
      // Every Fn not handled above is one of the text functions, and all of those take their first
      // argument as text.
      default: return text_function(src, row);
    }
  }

  Tri cond(const RowSource& src, RowRef row) const override {
    // if() passes cond through, so a branch that is a Condition yields a Tri without building a
    // Value. isnull answers directly, and every other function goes through eval and truth().
    if (fn_ == Fn::If) return chosen(src, row).cond(src, row);
    if (fn_ == Fn::IsNull) return arg(0, src, row).is_null() ? Tri::True : Tri::False;
    return truth(eval(src, row));
  }

 private:
  // There is no bounds check here; bind_call guarantees at least min_args arguments, and optional
  // ones are guarded by args_.size().
  Value arg(size_t i, const RowSource& src, RowRef row) const { return args_[i]->eval(src, row); }

  // if() evaluates only the branch its condition picks.
  const Node& chosen(const RowSource& src, RowRef row) const {
    // Only True picks the second argument; a Null condition takes the else branch. For example,
    // if(x > 1, 'a', 'b') gives 'b' when x is null.
    return args_[0]->cond(src, row) == Tri::True ? *args_[1] : *args_[2];
  }

  // Components are clamped to 0..255, the range a colour channel has.
  Value rgb(const RowSource& src, RowRef row) const {
    int64_t c[3];
    for (size_t i = 0; i < 3; ++i) {
      auto w = whole(arg(i, src, row));
      // Any component that is not a whole number makes the whole result null.
      if (!w) return {};
      c[i] = std::clamp<int64_t>(*w, 0, 255);
    }
    // The first argument fills the low byte. For example, rgb(255, 0, 0) gives 255, rgb(0, 0, 255)
    // gives 16711680, and rgb(300, -5, 1) clamps to 255 + 0 + 65536 = 65791.
    return Value(c[0] + 256 * c[1] + 65536 * c[2]);
  }

  static Value number(const Value& v) {
    switch (v.type()) {
      // Text is read by its leading number, so text that does not start with a number gives 0, not
      // null. Null and any type not listed give null.
      case Type::String: return Value(leading_double(v.str()));
      case Type::Long:
      case Type::Number:
      case Type::Decimal: return Value(v.to_double());
      case Type::Boolean: return Value(v.as_bool() ? 1.0 : 0.0);
      default: return {};
    }
  }

  static Value abs(const Value& v) {
    switch (v.type()) {
      case Type::Long:
      // Long and Decimal are negated only when below zero, so they keep their kind; Number goes
      // through fabs as a double.
      case Type::Decimal: return Value::compare(v, Value(int64_t{0})) < 0 ? negate(v) : v;
      case Type::Number: return Value(std::fabs(v.to_double()));
      case Type::String:
        // Text that number_from_text can read is given its absolute value through the numeric
        // cases; any other text gives null.
        if (auto n = number_from_text(v.str())) return abs(*n);
        return {};
      default: return {};
    }
  }

  Value text_function(const RowSource& src, RowRef row) const {
    Value a = arg(0, src, row);
    // A null first argument gives null before any other argument is evaluated.
    if (a.is_null()) return {};
    std::string scratch;
    // A non-text first argument, such as a number, is converted once into scratch, and the text
    // functions work on that form.
    std::string_view s = text_of(a, scratch);
    switch (fn_) {
      case Fn::Trim: return Value(text::trim(s));
      case Fn::Len: return Value(text::len(s));
      case Fn::Lower: return Value(text::lower(s));
      case Fn::Upper: return Value(text::upper(s));
      case Fn::Left:
      case Fn::Right: {
        auto n = whole(arg(1, src, row));
        // A count that is not a whole number, including null, gives null.
        if (!n) return {};
        return Value(fn_ == Fn::Left ? text::left(s, *n) : text::right(s, *n));
      }
      case Fn::Mid: {
        auto start = whole(arg(1, src, row));
        // Without a third argument, n stays -1 and text::mid receives that as the length. A third
        // argument that is not whole gives null.
        std::optional<int64_t> n = -1;
        if (args_.size() > 2) n = whole(arg(2, src, row));
        if (!start || !n) return {};
        return Value(text::mid(s, *start, *n));
      }
      case Fn::Pos: {
        Value b = arg(1, src, row);
        if (b.is_null()) return {};
        // The needle gets its own scratch because s may already point into scratch; reusing
        // scratch would overwrite the haystack s views.
        std::string needle_scratch;
        // Without a third argument, the search starts at 1.
        std::optional<int64_t> start = 1;
        if (args_.size() > 2) start = whole(arg(2, src, row));
        if (!start) return {};
        return Value(text::pos(s, text_of(b, needle_scratch), *start));
      }
      default: return {};
    }
  }

  Fn fn_;
  // The size of args_ always lies within the FnInfo bounds that bind_call checked.
  std::vector<NodePtr> args_;
};

// ---- binding ----

CmpOp mirrored(CmpOp op) {
  // Swapping the sides of a comparison flips the order operators. For example, '10' < x becomes x
  // > '10'. Equality and inequality read the same either way, so every other operator is returned
  // as it is.
  switch (op) {
    case CmpOp::Lt: return CmpOp::Gt;
    case CmpOp::Le: return CmpOp::Ge;
    case CmpOp::Gt: return CmpOp::Lt;
    case CmpOp::Ge: return CmpOp::Le;
    default: return op;
  }
}

class Binder {
 public:
  // src_ is the expression text and is used only to place error positions. scope_ is only read
  // during binding, because the nodes keep column indexes and no node holds a reference to the
  // scope.
  Binder(const Scope& scope, std::string_view src) : scope_(scope), src_(src) {}

  NodePtr bind(const Ast& a) {
    switch (a.kind) {
      case Ast::Kind::Literal: return std::make_unique<LiteralNode>(a.literal);
      case Ast::Kind::Name: return bind_name(a);
      case Ast::Kind::Call: return bind_call(a);
      case Ast::Kind::Negate: return std::make_unique<NegateNode>(bind(*a.kids[0]));
      case Ast::Kind::Not: return std::make_unique<NotNode>(bind(*a.kids[0]));
      case Ast::Kind::Arith: return std::make_unique<ArithNode>(a.arith, bind(*a.kids[0]), bind(*a.kids[1]));
      case Ast::Kind::And:
      // Every child of an and/or node becomes one LogicNode operand, however many children there
      // are.
      case Ast::Kind::Or: return std::make_unique<LogicNode>(a.kind == Ast::Kind::And, bind_all(a, 0));
      case Ast::Kind::Compare: return bind_compare(a);
      case Ast::Kind::Like: return bind_like(a);
      case Ast::Kind::In: return bind_in(a);
    }
    // This is reached only for a kind outside the switch; fail never returns.
    fail(src_, a.offset, "unsupported expression");
  }

 private:
  std::vector<NodePtr> bind_all(const Ast& a, size_t from) {
    std::vector<NodePtr> out;
    out.reserve(a.kids.size() - from);
    for (size_t i = from; i < a.kids.size(); ++i) out.push_back(bind(*a.kids[i]));
    return out;
  }

  // The column a name refers to, or -1 when the node is not a column name.
  int column_of(const Ast& a) const { return a.kind == Ast::Kind::Name ? scope_.column_index(a.name) : -1; }

  NodePtr bind_name(const Ast& a) {
    // Columns are looked up first, so a column named true or false hides the boolean literal.
    int index = scope_.column_index(a.name);
    if (index >= 0) return std::make_unique<ColumnNode>(index);
    std::string lowered = text::lower(a.name);
    if (lowered == "true" || lowered == "false") return std::make_unique<LiteralNode>(Value(lowered == "true"));
    // A bare function name gets its own message. For example, today without parentheses reports
    // "function 'today' needs parentheses" instead of an unknown column.
    if (find_function(a.name)) fail(src_, a.offset, "function '" + a.name + "' needs parentheses");
    fail(src_, a.offset, "unknown column '" + a.name + "'");
  }

  NodePtr bind_call(const Ast& a) {
    const FnInfo* f = find_function(a.name);
    if (!f) fail(src_, a.offset, "unknown function '" + a.name + "'");
    int n = static_cast<int>(a.kids.size());
    // For example, mid with one argument reports "takes 2 or 3 arguments, not 1", len with two
    // reports "takes 1 argument, not 2", and getrow with one reports "takes 0 arguments, not 1".
    if (n < f->min_args || n > f->max_args) {
      std::string expected = std::to_string(f->min_args);
      if (f->max_args != f->min_args) expected += " or " + std::to_string(f->max_args);
      fail(src_, a.offset,
           "function '" + a.name + "' takes " + expected + " argument" + (f->max_args == 1 ? "" : "s") + ", not " +
               std::to_string(n));
    }
    // The arity check above guarantees kids[0] exists here. isnull applied to a bare column gets
    // the node that answers from a text cell without copying it.
    if (f->fn == Fn::IsNull && column_of(*a.kids[0]) >= 0)
      return std::make_unique<ColumnIsNullNode>(column_of(*a.kids[0]));
    return std::make_unique<CallNode>(f->fn, bind_all(a, 0));
  }

  NodePtr bind_compare(const Ast& a) {
    const Ast* l = a.kids[0].get();
    const Ast* r = a.kids[1].get();
    CmpOp op = a.cmp;
    // Two literals are not swapped, and both stay on their own sides.
    if (l->kind == Ast::Kind::Literal && r->kind != Ast::Kind::Literal) {
      std::swap(l, r);  // '10' = x reads as x = '10'
      op = mirrored(op);
    }
    // Swapping first means '10' = x also reaches the column fast paths below. Without a literal on
    // either side, the comparison is general.
    if (r->kind != Ast::Kind::Literal) return std::make_unique<CompareNode>(op, bind(*l), bind(*r));
    int column = column_of(*l);
    if (column >= 0 && r->literal.is_string()) return std::make_unique<ColumnTextCompareNode>(column, op, r->literal);
    if (column >= 0 && r->literal.is_numeric())
      return std::make_unique<ColumnNumberCompareNode>(column, op, r->literal);
    // This covers a literal that is neither text nor a number, or a left side that is not a bare
    // column.
    return std::make_unique<CompareConstNode>(op, bind(*l), r->literal);
  }

  NodePtr bind_like(const Ast& a) {
    const Ast& l = *a.kids[0];
    const Ast& p = *a.kids[1];
    int column = column_of(l);
    // Only a bare column matched against a text literal gets the compiled pattern; every other
    // form evaluates both sides on each row.
    if (column >= 0 && p.kind == Ast::Kind::Literal && p.literal.is_string())
      return std::make_unique<ColumnLikeNode>(column, p.literal.str(), a.negated);
    return std::make_unique<LikeNode>(bind(l), bind(p), a.negated);
  }

  NodePtr bind_in(const Ast& a) {
    bool constant = true, texts = true;
    // kids[0] is the tested value, and kids[1] onward are the items. Once constant is false, the
    // && stops before literal is read on a node that is not a Literal. With no items, both flags
    // stay true.
    for (size_t i = 1; i < a.kids.size(); ++i) {
      constant = constant && a.kids[i]->kind == Ast::Kind::Literal;
      texts = texts && constant && a.kids[i]->literal.is_string();
    }
    // The items are kept as nodes only when at least one of them is not a literal.
    if (!constant) return std::make_unique<InNode>(bind(*a.kids[0]), bind_all(a, 1), a.negated);
    std::vector<Value> items;
    for (size_t i = 1; i < a.kids.size(); ++i) items.push_back(a.kids[i]->literal);
    int column = column_of(*a.kids[0]);
    // A column tested against only text literals is read in place; any other constant list
    // compares Values.
    if (column >= 0 && texts) return std::make_unique<ColumnTextInNode>(column, std::move(items), a.negated);
    return std::make_unique<InConstNode>(bind(*a.kids[0]), std::move(items), a.negated);
  }

  const Scope& scope_;
  std::string_view src_;
};

}  // namespace

// A fresh Binder is built for each call.
NodePtr bind(const Ast& tree, const Scope& scope, std::string_view src) { return Binder(scope, src).bind(tree); }

}  // namespace qf::rt::expr
