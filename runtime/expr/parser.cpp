// Recursive-descent parser of the expression language. Precedence, loosest first:
// or, and, not, comparison / like / in, + -, * /, unary minus, primary.
// Recursion is capped at kMaxDepth so that hostile or generated text cannot exhaust the stack.
#include "runtime/expr/ast.h"

#include <algorithm>

#include "runtime/expr/lexer.h"

namespace qf::rt::expr {

namespace {

// Keeps the tokens of src and a cursor pos_ into them. peek and next never move past the last
// token, so at the end every further look returns that same final token. Errors go through fail
// with src_ and a byte offset into it.
class Parser {
 public:
  explicit Parser(std::string_view src) : src_(src), toks_(tokenize(src)) {}

  // An empty text fails at offset 0. Tokens left after a whole expression fail too: "a b" is
  // reported at 'b'.
  AstPtr run() {
    if (peek().kind == Tok::End) fail(src_, 0, "empty expression");
    AstPtr e = parse_or();
    if (peek().kind != Tok::End) unexpected();
    return e;
  }

 private:
  // Counts one level of recursion for the lifetime of the guard.
  class Nest {
   public:
    // Only the recursive constructs take a Nest: not, unary signs, parentheses and calls. The
    // destructor undoes the count when parsing returns or fails.
    Nest(Parser& p, size_t offset) : p_(p) {
      if (++p_.nesting_ > kMaxDepth) fail(p_.src_, offset, "expression nested too deeply");
    }
    ~Nest() { --p_.nesting_; }
    // A copy would decrement nesting_ a second time.
    Nest(const Nest&) = delete;
    Nest& operator=(const Nest&) = delete;

   private:
    Parser& p_;
  };

  const Token& peek(size_t ahead = 0) const { return toks_[std::min(pos_ + ahead, toks_.size() - 1)]; }
  const Token& next() { return toks_[pos_ < toks_.size() - 1 ? pos_++ : pos_]; }
  bool accept(Tok k) {
    if (peek().kind != k) return false;
    ++pos_;
    return true;
  }
  // Builds messages such as "expected ')' but found ','" or "expected ')' but the expression
  // ends".
  void expect(Tok k, std::string_view what) {
    if (!accept(k)) fail(src_, peek().offset, std::string("expected ") + std::string(what) + describe_found());
  }
  std::string describe_found() const {
    if (peek().kind == Tok::End) return " but the expression ends";
    return " but found '" + std::string(src_.substr(peek().offset, peek().length)) + "'";
  }
  [[noreturn]] void unexpected() const {
    if (peek().kind == Tok::End) fail(src_, peek().offset, "unexpected end of expression");
    fail(src_, peek().offset, "unexpected '" + std::string(src_.substr(peek().offset, peek().length)) + "'");
  }

  AstPtr make(Ast::Kind kind, size_t offset) {
    auto n = std::make_unique<Ast>();
    n->kind = kind;
    n->offset = offset;
    return n;
  }
  // Sets the height of n from its children; chains like a+b+c+... grow it without recursion.
  AstPtr finish(AstPtr n) {
    int d = 0;
    for (const auto& k : n->kids) d = std::max(d, k->depth);
    n->depth = d + 1;
    // The loops in parse_chain and parse_binary do not recurse, so tall trees are caught here by
    // height instead: a+b+c is two Arith nodes of increasing depth.
    if (n->depth > kMaxDepth) fail(src_, n->offset, "expression nested too deeply");
    return n;
  }

  // a or b or c: one node with all the operands.
  AstPtr parse_chain(Tok op, Ast::Kind kind, AstPtr (Parser::*operand)()) {
    // A single operand comes back unwrapped; "a or b or c" becomes one Or node with three
    // children.
    AstPtr first = (this->*operand)();
    if (peek().kind != op) return first;
    AstPtr n = make(kind, first->offset);
    n->kids.push_back(std::move(first));
    while (accept(op)) n->kids.push_back((this->*operand)());
    return finish(std::move(n));
  }
  AstPtr parse_or() { return parse_chain(Tok::Or, Ast::Kind::Or, &Parser::parse_and); }
  AstPtr parse_and() { return parse_chain(Tok::And, Ast::Kind::And, &Parser::parse_not); }

  // not binds looser than comparison: "not a = b" is Not(a = b), and "not not a" nests two Not
  // nodes.
  AstPtr parse_not() {
    if (peek().kind != Tok::Not) return parse_comparison();
    size_t at = next().offset;
    Nest nest(*this, at);
    AstPtr n = make(Ast::Kind::Not, at);
    n->kids.push_back(parse_not());
    return finish(std::move(n));
  }

  AstPtr parse_comparison() {
    AstPtr lhs = parse_additive();
    bool negated = false;
    // The node's offset is that of the operator, or of the not before like or in.
    size_t at = peek().offset;
    if (peek().kind == Tok::Not) {
      if (peek(1).kind != Tok::Like && peek(1).kind != Tok::In) return lhs;  // "a not b": reported by the caller
      negated = true;
      ++pos_;
    }
    Tok k = peek().kind;
    if (k == Tok::Like) {
      ++pos_;
      AstPtr n = make(Ast::Kind::Like, at);
      n->negated = negated;
      n->kids.push_back(std::move(lhs));
      n->kids.push_back(parse_additive());
      return finish(std::move(n));
    }
    if (k == Tok::In) {
      ++pos_;
      AstPtr n = make(Ast::Kind::In, at);
      n->negated = negated;
      n->kids.push_back(std::move(lhs));
      expect(Tok::LParen, "'(' after in");
      // At least one item is required: "x in ()" fails in parse_primary at ')'.
      do n->kids.push_back(parse_additive());
      while (accept(Tok::Comma));
      expect(Tok::RParen, "')' to close the in list");
      return finish(std::move(n));
    }
    CmpOp op;
    switch (k) {
      case Tok::Eq: op = CmpOp::Eq; break;
      case Tok::Ne: op = CmpOp::Ne; break;
      case Tok::Lt: op = CmpOp::Lt; break;
      case Tok::Le: op = CmpOp::Le; break;
      case Tok::Gt: op = CmpOp::Gt; break;
      case Tok::Ge: op = CmpOp::Ge; break;
      // Comparisons do not chain. In "a < b < c" the second '<' is left over and run reports it.
      default: return lhs;
    }
    ++pos_;
    AstPtr n = make(Ast::Kind::Compare, at);
    n->cmp = op;
    n->kids.push_back(std::move(lhs));
    n->kids.push_back(parse_additive());
    return finish(std::move(n));
  }

  // Left-associative: "a - b - c" becomes Arith(Arith(a, b), c), each node at its operator's
  // offset.
  AstPtr parse_binary(AstPtr (Parser::*operand)(), Tok plus_like, ArithOp a, Tok minus_like, ArithOp b) {
    AstPtr lhs = (this->*operand)();
    for (;;) {
      Tok k = peek().kind;
      if (k != plus_like && k != minus_like) return lhs;
      AstPtr n = make(Ast::Kind::Arith, next().offset);
      n->arith = k == plus_like ? a : b;
      n->kids.push_back(std::move(lhs));
      n->kids.push_back((this->*operand)());
      lhs = finish(std::move(n));
    }
  }
  AstPtr parse_additive() {
    return parse_binary(&Parser::parse_multiplicative, Tok::Plus, ArithOp::Add, Tok::Minus, ArithOp::Sub);
  }
  AstPtr parse_multiplicative() {
    return parse_binary(&Parser::parse_unary, Tok::Star, ArithOp::Mul, Tok::Slash, ArithOp::Div);
  }

  AstPtr parse_unary() {
    Tok k = peek().kind;
    if (k != Tok::Minus && k != Tok::Plus) return parse_primary();
    size_t at = next().offset;
    Nest nest(*this, at);
    AstPtr operand = parse_unary();
    // A unary plus leaves no node at all.
    if (k == Tok::Plus) return operand;
    // Fold a negative number literal so that "x > -1" still compares a column with a constant.
    if (operand->kind == Ast::Kind::Literal && operand->literal.type() == Type::Long &&
        operand->literal.as_long() != INT64_MIN) {
      operand->literal = Value(-operand->literal.as_long());
      operand->offset = at;
      return operand;
    }
    if (operand->kind == Ast::Kind::Literal && operand->literal.type() == Type::Number) {
      operand->literal = Value(-operand->literal.to_double());
      operand->offset = at;
      return operand;
    }
    // Anything other than a Long or Number literal is wrapped in a Negate node.
    AstPtr n = make(Ast::Kind::Negate, at);
    n->kids.push_back(std::move(operand));
    return finish(std::move(n));
  }

  AstPtr parse_primary() {
    const Token& t = peek();
    switch (t.kind) {
      case Tok::Integer:
      case Tok::Number:
      case Tok::String: {
        AstPtr n = make(Ast::Kind::Literal, t.offset);
        n->literal = t.kind == Tok::Integer  ? Value(t.integer)
                     : t.kind == Tok::Number ? Value(t.number)
                                             : Value(t.text);
        ++pos_;
        return n;
      }
      case Tok::Name: {
        const Token& name = next();
        // A name followed by '(' is a call; otherwise it is a plain name reference.
        if (peek().kind != Tok::LParen) {
          AstPtr n = make(Ast::Kind::Name, name.offset);
          n->name = name.text;
          return n;
        }
        Nest nest(*this, name.offset);
        ++pos_;  // '('
        AstPtr n = make(Ast::Kind::Call, name.offset);
        n->name = name.text;
        // "f()" has no arguments. Each argument is a full expression, as in f(a or b, 1).
        if (!accept(Tok::RParen)) {
          do n->kids.push_back(parse_or());
          while (accept(Tok::Comma));
          expect(Tok::RParen, "')' to close the argument list");
        }
        return finish(std::move(n));
      }
      case Tok::LParen: {
        // Parentheses leave no node of their own but count toward the nesting cap, so
        // "((((...))))" is bounded.
        Nest nest(*this, t.offset);
        ++pos_;
        AstPtr e = parse_or();
        expect(Tok::RParen, "')'");
        return e;
      }
      default: unexpected();
    }
  }

  // A view of the text passed to parse; the parser lives only for that call.
  std::string_view src_;
  std::vector<Token> toks_;
  size_t pos_ = 0;
  // The number of Nest guards alive at the moment.
  int nesting_ = 0;
};

}  // namespace

AstPtr parse(std::string_view src) { return Parser(src).run(); }

}  // namespace qf::rt::expr
