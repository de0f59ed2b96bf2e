// Expression: the public face of the expression language. Compiling parses and binds once;
// evaluating walks the bound tree for a row.
#include "runtime/expr/expression.h"

#include "runtime/expr/ast.h"
#include "runtime/expr/node.h"

namespace qf::rt::expr {

Expression::Expression() = default;
Expression::Expression(Expression&&) noexcept = default;
Expression& Expression::operator=(Expression&&) noexcept = default;
Expression::~Expression() = default;

Expression Expression::compile(std::string_view text, const Scope& scope) {
  AstPtr tree = parse(text);
  Expression e;
  e.root_ = bind(*tree, scope, text);
  e.text_ = std::string(text);
  return e;
}

Value Expression::evaluate(const RowSource& src, RowRef row) const {
  return root_ ? root_->eval(src, row) : Value();  // a moved-from expression has no tree
}

bool Expression::test(const RowSource& src, RowRef row) const { return root_ && root_->cond(src, row) == Tri::True; }

}  // namespace qf::rt::expr
