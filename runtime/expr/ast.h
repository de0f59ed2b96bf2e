// The parse tree of an expression: what the parser builds and the binder turns into evaluation
// nodes. Private to runtime/expr. Names are not resolved here; that is the binder's job.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/value.h"

namespace qf::rt::expr {

//! Deepest tree (and deepest parenthesis nesting) an expression may have. Evaluation recurses
//! once per level, so this bounds its stack use.
constexpr int kMaxDepth = 200;

enum class CmpOp : uint8_t { Eq, Ne, Lt, Le, Gt, Ge };
enum class ArithOp : uint8_t { Add, Sub, Mul, Div };

struct Ast {
  enum class Kind : uint8_t {
    Literal,  //!< literal
    Name,     //!< name: a column (or true/false)
    Call,     //!< name(kids...)
    Negate,   //!< -kids[0]
    Not,      //!< not kids[0]
    Arith,    //!< kids[0] arith kids[1]
    Compare,  //!< kids[0] cmp kids[1]
    And,      //!< all kids (flattened: a and b and c is one node)
    Or,       //!< any kid (flattened)
    Like,     //!< kids[0] [not] like kids[1]
    In,       //!< kids[0] [not] in (kids[1..])
  };
  Kind kind = Kind::Literal;
  size_t offset = 0;  //!< byte offset in the source, for messages
  int depth = 1;      //!< height of this subtree
  Value literal;
  std::string name;
  CmpOp cmp = CmpOp::Eq;
  ArithOp arith = ArithOp::Add;
  bool negated = false;  //!< not like / not in
  std::vector<std::unique_ptr<Ast>> kids;
};

using AstPtr = std::unique_ptr<Ast>;

//! Parses src. Throws ExprError on a syntax error, an empty text or nesting deeper than kMaxDepth.
AstPtr parse(std::string_view src);

}  // namespace qf::rt::expr
