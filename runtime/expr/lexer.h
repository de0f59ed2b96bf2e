// Tokens of the expression language and the lexer that makes them. Private to runtime/expr: the
// parser is its only user. Every token keeps its byte offset so that errors can name a position.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qf::rt::expr {

enum class Tok : uint8_t {
  End,
  Integer,
  Number,
  String,
  Name,
  LParen,
  RParen,
  Comma,
  Plus,
  Minus,
  Star,
  Slash,
  Eq,
  Ne,
  Lt,
  Le,
  Gt,
  Ge,
  And,
  Or,
  Not,
  Like,
  In,
};

struct Token {
  Tok kind = Tok::End;
  size_t offset = 0;  //!< byte offset of the token in the source
  size_t length = 0;  //!< bytes of source the token spans
  std::string text;   //!< a name as written, or the decoded text of a string literal
  int64_t integer = 0;
  double number = 0;
};

//! Splits src into tokens ending with one Tok::End. Throws ExprError on a stray character, an
//! unterminated string or a malformed number.
std::vector<Token> tokenize(std::string_view src);

//! Throws ExprError "<what> at position N", N counting characters of src from 1.
[[noreturn]] void fail(std::string_view src, size_t offset, std::string_view what);

}  // namespace qf::rt::expr
