// Evaluation nodes of a bound expression and the value rules they share (comparison, arithmetic,
// truth). Private to runtime/expr. Conditions are three-valued: a comparison with null is neither
// true nor false, and and/or/not carry that through the way SQL does.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "runtime/expr/ast.h"
#include "runtime/expr/expression.h"
#include "runtime/value.h"

namespace qf::rt::expr {

enum class Tri : uint8_t { False, True, Null };

class Node {
 public:
  virtual ~Node() = default;
  //! The value of the node for one row.
  virtual Value eval(const RowSource& src, RowRef row) const = 0;
  //! The node as a condition. Nodes that are conditions by nature override this to skip building a Value.
  virtual Tri cond(const RowSource& src, RowRef row) const;
};

using NodePtr = std::unique_ptr<Node>;

//! Resolves names against scope and builds the evaluation tree. Throws ExprError naming the
//! position of an unknown column or function or a call with the wrong number of arguments.
NodePtr bind(const Ast& tree, const Scope& scope, std::string_view src);

// ---- value rules (operations.cpp) ----

//! A value as a condition: a boolean as it is, a number when not 0, null unknown, anything else false.
Tri truth(const Value& v);
//! A condition as a value: true, false or null.
Value from_tri(Tri t);
Tri negate(Tri t);

//! A number written as text, the way comparisons and arithmetic read text: blanks around, a sign,
//! digits and at most one point ("12" gives Long 12, " -1.5" gives 1.5 as Number); nullopt otherwise.
std::optional<Value> number_from_text(std::string_view s);
//! The leading number of a text as number() reads it; 0 when it does not start with one.
double leading_double(std::string_view s);

//! Whether a three-way order satisfies op.
bool holds(CmpOp op, int order);
//! The order of two non-null values for a comparison: numbers by value (text that is a number
//! counts as one), text bytewise, dates, booleans (as 0 and 1 against numbers); nullopt when the
//! two cannot be compared, which makes every comparison false.
std::optional<int> order(const Value& a, const Value& b);
//! a op b: null when either side is null.
Tri compare(CmpOp op, const Value& a, const Value& b);

//! a op b: text + text concatenates; numbers keep their kind where exact (Long, then Decimal) and
//! fall back to Number; / always gives a Number; null when either side is null, a side is not a
//! number, or on division by zero.
Value arith(ArithOp op, const Value& a, const Value& b);
//! -v for a number (or text that is one); null otherwise.
Value negate(const Value& v);
//! A whole number: Long as it is, Number and Decimal truncated, text by its leading integer,
//! booleans as 0 and 1; nullopt for null and dates.
std::optional<int64_t> whole(const Value& v);

}  // namespace qf::rt::expr
