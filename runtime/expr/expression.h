// The expression language of filters, sorts, finds, computed fields and property expressions:
// parse once to a tree, bind column names to indexes once, then evaluate per row without name
// look-ups. Supports literals ('text', "text", numbers), column names, + - * /, comparisons
// (= <> != < > <= >=), and/or/not, like, in (...), and the functions if, isnull, getrow,
// currentrow, rgb, trim, len, left, right, mid, pos, lower, upper, string, integer, long, number,
// abs, today. Keywords, column and function names are case-insensitive.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "runtime/value.h"

namespace qf::rt::expr {

//! An expression that does not parse or names an unknown column or function; what() says where.
class ExprError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

//! Names an expression may use: the columns of one data object.
class Scope {
 public:
  virtual ~Scope() = default;
  //! Column index for a name (case-insensitive), or -1 when there is none.
  virtual int column_index(std::string_view name) const = 0;
};

//! One row as the evaluator sees it.
struct RowRef {
  uint32_t id = 0;     //!< row id in the store
  int64_t number = 0;  //!< 1-based position in the current order: what getrow() answers
};

//! Where the evaluator reads column values and the current row from.
class RowSource {
 public:
  virtual ~RowSource() = default;
  virtual Value column(int index, uint32_t row_id) const = 0;
  //! A string column's text without copying; nullopt when the cell is null or the column is not text.
  virtual std::optional<std::string_view> column_text(int index, uint32_t row_id) const = 0;
  //! What currentrow() answers (0 when there is none).
  virtual int64_t current_row() const = 0;
};

class Node;

class Expression {
 public:
  //! Parses and binds text against scope. Throws ExprError.
  static Expression compile(std::string_view text, const Scope& scope);

  Expression(Expression&&) noexcept;
  Expression& operator=(Expression&&) noexcept;
  ~Expression();

  Value evaluate(const RowSource& src, RowRef row) const;
  //! Evaluates as a condition: null and false are false; a number is true when not 0.
  bool test(const RowSource& src, RowRef row) const;
  const std::string& text() const { return text_; }

 private:
  Expression();
  std::string text_;
  std::unique_ptr<Node> root_;
};

}  // namespace qf::rt::expr
