// The lexer of the expression language: names, keywords (and, or, not, like, in, in any case),
// numbers, 'text' / "text" literals with ~ escapes, and the operator characters.
#include "runtime/expr/lexer.h"

#include <charconv>

#include "runtime/expr/expression.h"
#include "runtime/text.h"

namespace qf::rt::expr {

namespace {

// This is an ASCII-only test, so the result does not depend on the locale.
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Names may hold non-ASCII characters: column names written in Chinese are common.
bool name_start(char c) {
  // The cast matters because char may be signed. Accepting every byte from 0x80 up keeps each byte
  // of a multi-byte UTF-8 character inside the name.
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || static_cast<unsigned char>(c) >= 0x80;
}
// Digits may follow the first character, so a1 is a name, but 1a is rejected by read_number.
bool name_char(char c) { return name_start(c) || is_digit(c); }

Tok keyword(std::string_view word) {
  std::string w = text::lower(word);
  if (w == "and") return Tok::And;
  if (w == "or") return Tok::Or;
  if (w == "not") return Tok::Not;
  if (w == "like") return Tok::Like;
  if (w == "in") return Tok::In;
  // true, false and function names stay Name tokens, and the binder resolves them.
  return Tok::Name;
}

// Reads a number at src[i]: digits with an optional fraction and exponent, or a fraction alone (".5").
Token read_number(std::string_view src, size_t i) {
  Token t;
  t.offset = i;
  size_t j = i;
  bool whole = true;
  while (j < src.size() && is_digit(src[j])) ++j;
  if (j < src.size() && src[j] == '.') {
    whole = false;
    ++j;
    while (j < src.size() && is_digit(src[j])) ++j;
  }
  if (j < src.size() && (src[j] == 'e' || src[j] == 'E')) {
    size_t k = j + 1;
    if (k < src.size() && (src[k] == '+' || src[k] == '-')) ++k;
    // An exponent is taken only when a digit follows it. Otherwise j stays on the 'e', and the
    // check below rejects input such as "1e" or "1e+".
    if (k < src.size() && is_digit(src[k])) {
      whole = false;
      j = k;
      while (j < src.size() && is_digit(src[j])) ++j;
    }
  }
  // This rejects a number that runs straight into a name character or a second point, such as
  // "12abc" or "1.2.3".
  if (j < src.size() && (name_char(src[j]) || src[j] == '.')) fail(src, i, "malformed number");
  t.length = j - i;
  const char* first = src.data() + i;
  const char* last = src.data() + j;
  if (whole) {
    // from_chars fails with out of range for a value beyond int64, such as a 20-digit integer.
    // That value is then parsed again as a double and becomes a Number.
    auto [end, ec] = std::from_chars(first, last, t.integer);
    if (ec == std::errc() && end == last) {
      t.kind = Tok::Integer;
      return t;
    }
    // Too large for a whole number: keep it as a floating one.
  }
  auto [end, ec] = std::from_chars(first, last, t.number);
  if (ec != std::errc() || end != last) fail(src, i, "malformed number");
  t.kind = Tok::Number;
  return t;
}

// Reads a string literal whose opening quote is at src[i]. "~" escapes the next character.
Token read_string(std::string_view src, size_t i) {
  Token t;
  t.kind = Tok::String;
  t.offset = i;
  const char quote = src[i];
  size_t j = i + 1;
  for (;;) {
    if (j >= src.size()) fail(src, i, "unterminated string");
    char c = src[j++];
    if (c == quote) break;
    // A '~' that ends the source is kept as an ordinary character, and the next pass then reports
    // the string as unterminated. The other quote character needs no escape inside a string.
    if (c == '~' && j < src.size()) {
      char e = src[j++];
      t.text += e == 't' ? '\t' : e == 'n' ? '\n' : e == 'r' ? '\r' : e;  // ~' ~" ~~ stand for themselves
      continue;
    }
    t.text += c;
  }
  // length covers both quotes and the escapes as written, so it can exceed the size of text.
  t.length = j - i;
  return t;
}

}  // namespace

void fail(std::string_view src, size_t offset, std::string_view what) {
  // offset counts bytes, but the message counts characters from 1. Offset 0 gives position 1, and
  // a multi-byte character before the error counts once.
  int64_t position = text::len(src.substr(0, offset)) + 1;
  throw ExprError(std::string(what) + " at position " + std::to_string(position));
}

std::vector<Token> tokenize(std::string_view src) {
  std::vector<Token> out;
  size_t i = 0;
  while (i < src.size()) {
    char c = src[i];
    // Only these four whitespace characters are skipped; any other control byte reaches the switch
    // and is reported.
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      ++i;
      continue;
    }
    // A point starts a number only when a digit follows it, so ".5" is a number and a lone '.' is
    // an unexpected character.
    if (is_digit(c) || (c == '.' && i + 1 < src.size() && is_digit(src[i + 1]))) {
      out.push_back(read_number(src, i));
      i += out.back().length;
      continue;
    }
    if (c == '\'' || c == '"') {
      out.push_back(read_string(src, i));
      i += out.back().length;
      continue;
    }
    if (name_start(c)) {
      size_t j = i;
      while (j < src.size() && name_char(src[j])) ++j;
      Token t;
      t.text = std::string(src.substr(i, j - i));
      // Keywords are recognised in any case, while text keeps the name as written for error
      // messages and column lookup.
      t.kind = keyword(t.text);
      t.offset = i;
      t.length = j - i;
      out.push_back(std::move(t));
      i = j;
      continue;
    }
    Token t;
    t.offset = i;
    t.length = 1;
    char next = i + 1 < src.size() ? src[i + 1] : '\0';
    switch (c) {
      case '(': t.kind = Tok::LParen; break;
      case ')': t.kind = Tok::RParen; break;
      case ',': t.kind = Tok::Comma; break;
      case '+': t.kind = Tok::Plus; break;
      case '-': t.kind = Tok::Minus; break;
      case '*': t.kind = Tok::Star; break;
      case '/': t.kind = Tok::Slash; break;
      case '=': t.kind = Tok::Eq; break;
      case '<':
        // '<>' and '!=' give the same token.
        if (next == '>')
          t.kind = Tok::Ne, t.length = 2;
        else if (next == '=')
          t.kind = Tok::Le, t.length = 2;
        else
          t.kind = Tok::Lt;
        break;
      case '>':
        if (next == '=')
          t.kind = Tok::Ge, t.length = 2;
        else
          t.kind = Tok::Gt;
        break;
      case '!':
        if (next != '=') fail(src, i, "unexpected character '!'");
        t.kind = Tok::Ne;
        t.length = 2;
        break;
      default: fail(src, i, std::string("unexpected character '") + c + "'");
    }
    out.push_back(std::move(t));
    // The position advances by 1 or 2 depending on the operator length set above.
    i += out.back().length;
  }
  Token end;
  // The End token sits at src.size(), so an error at the end of input names the position after the
  // last character.
  end.offset = src.size();
  out.push_back(std::move(end));
  return out;
}

}  // namespace qf::rt::expr
