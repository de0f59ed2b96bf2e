// LIKE as the runtime's statements mean it, on PostgreSQL. On SQLite a pattern has no escape
// character and any value can be matched as text; on PostgreSQL '\' escapes the character after
// it and "integer LIKE text" does not exist. So that a search text (the user's own) finds the same
// rows on both engines, `<column> [NOT] LIKE|ILIKE <pattern>` is sent as
// `<column>::text [NOT] LIKE <pattern> ESCAPE ''` — the cast only where the left operand is a plain
// (qualified) column name, the ESCAPE only where the pattern is one literal or marker without an
// ESCAPE of its own. A varchar column cast to text is still served by its trigram index.
#include <cctype>
#include <map>
#include <vector>

#include "runtime/db/pg_connection.h"

namespace qf::rt::db {

namespace {

enum class Tok { Space, Literal, EscapedLiteral, Opaque, QuotedName, Word, Marker, Punct };

struct Token {
  Tok kind;
  size_t begin, end;
};

bool word_char(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || static_cast<unsigned char>(c) >= 0x80;
}

// The statement as tokens; comments count as space, dollar-quoted text as opaque.
std::vector<Token> tokens_of(std::string_view sql) {
  std::vector<Token> out;
  const size_t n = sql.size();
  size_t i = 0;
  while (i < n) {
    const size_t start = i;
    const char c = sql[i];
    Tok kind = Tok::Punct;
    if (std::isspace(static_cast<unsigned char>(c))) {
      while (i < n && std::isspace(static_cast<unsigned char>(sql[i]))) ++i;
      kind = Tok::Space;
    } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
      while (i < n && sql[i] != '\n') ++i;
      kind = Tok::Space;
    } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
      int depth = 0;
      do {
        if (sql.substr(i, 2) == "/*") {
          ++depth;
          i += 2;
        } else if (sql.substr(i, 2) == "*/") {
          --depth;
          i += 2;
        } else {
          ++i;
        }
      } while (i < n && depth > 0);
      kind = Tok::Space;
    } else if (c == '\'') {
      // E'...' (the E already read as a word) takes backslash escapes.
      const bool escapes = !out.empty() && out.back().kind == Tok::Word && out.back().end == i &&
                           out.back().end - out.back().begin == 1 && (sql[i - 1] == 'E' || sql[i - 1] == 'e');
      ++i;
      while (i < n) {
        if (escapes && sql[i] == '\\') {
          i += 2;
        } else if (sql[i] == '\'') {
          ++i;
          if (i < n && sql[i] == '\'') {
            ++i;
          } else {
            break;
          }
        } else {
          ++i;
        }
      }
      kind = escapes ? Tok::EscapedLiteral : Tok::Literal;
    } else if (c == '"') {
      ++i;
      while (i < n) {
        if (sql[i++] == '"') {
          if (i < n && sql[i] == '"') {
            ++i;
          } else {
            break;
          }
        }
      }
      kind = Tok::QuotedName;
    } else if (c == '?') {
      ++i;
      while (i < n && std::isdigit(static_cast<unsigned char>(sql[i]))) ++i;
      kind = Tok::Marker;
    } else if (c == '$' && i + 1 < n && std::isdigit(static_cast<unsigned char>(sql[i + 1]))) {
      ++i;
      while (i < n && std::isdigit(static_cast<unsigned char>(sql[i]))) ++i;
      kind = Tok::Marker;
    } else if (c == '$') {
      // $tag$...$tag$
      size_t j = i + 1;
      while (j < n && word_char(sql[j]) && sql[j] != '$') ++j;
      if (j < n && sql[j] == '$') {
        const std::string_view tag = sql.substr(i, j - i + 1);
        const size_t close = sql.find(tag, j + 1);
        i = close == std::string_view::npos ? n : close + tag.size();
        kind = Tok::Opaque;
      } else {
        ++i;
      }
    } else if (word_char(c)) {
      while (i < n && word_char(sql[i])) ++i;
      kind = Tok::Word;
    } else {
      ++i;
    }
    out.push_back({kind, start, i});
  }
  return out;
}

bool is_word(std::string_view sql, const Token& t, std::string_view word) {
  if (t.kind != Tok::Word || t.end - t.begin != word.size()) return false;
  for (size_t k = 0; k < word.size(); ++k)
    if (std::toupper(static_cast<unsigned char>(sql[t.begin + k])) != word[k]) return false;
  return true;
}

bool is_punct(std::string_view sql, const Token& t, char c) { return t.kind == Tok::Punct && sql[t.begin] == c; }

bool contains_like(std::string_view sql) {
  for (size_t i = 0; i + 4 <= sql.size(); ++i)
    if ((sql[i] == 'l' || sql[i] == 'L') && (sql[i + 1] == 'i' || sql[i + 1] == 'I') &&
        (sql[i + 2] == 'k' || sql[i + 2] == 'K') && (sql[i + 3] == 'e' || sql[i + 3] == 'E'))
      return true;
  return false;
}

}  // namespace

std::string pg_plain_like(std::string_view sql) {
  if (!contains_like(sql)) return std::string(sql);
  const std::vector<Token> t = tokens_of(sql);
  const auto count = static_cast<long>(t.size());
  auto previous = [&](long i) {  // the token before i that is not space; -1 for none
    do --i;
    while (i >= 0 && t[i].kind == Tok::Space);
    return i;
  };
  auto next = [&](long i) {  // the token after i that is not space; count for none
    do ++i;
    while (i < count && t[i].kind == Tok::Space);
    return i;
  };
  auto is_name = [&](long i) {
    return i >= 0 && ((t[i].kind == Tok::Word && !std::isdigit(static_cast<unsigned char>(sql[t[i].begin]))) ||
                      t[i].kind == Tok::QuotedName);
  };
  std::map<long, std::string> after;  // text added after a token
  for (long i = 0; i < count; ++i) {
    if (!is_word(sql, t[i], "LIKE") && !is_word(sql, t[i], "ILIKE")) continue;
    // Left: a column name, a.b or "a"."b", right before [NOT] LIKE and after a keyword, '(' or ','.
    long last = previous(i);
    if (last >= 0 && is_word(sql, t[last], "NOT")) last = previous(last);
    if (is_name(last)) {
      long first = last;
      while (first >= 2 && is_punct(sql, t[first - 1], '.') && is_name(first - 2)) first -= 2;
      const long before = previous(first);
      if (before < 0 || t[before].kind == Tok::Word || is_punct(sql, t[before], '(') || is_punct(sql, t[before], ','))
        after[last] += "::text";
    }
    // Right: one plain literal or marker, the end of the operand, and no ESCAPE yet.
    const long pattern = next(i);
    if (pattern >= count || (t[pattern].kind != Tok::Literal && t[pattern].kind != Tok::Marker)) continue;
    const long follower = next(pattern);
    const bool ends = follower >= count || t[follower].kind == Tok::Word || is_punct(sql, t[follower], ')') ||
                      is_punct(sql, t[follower], ',') || is_punct(sql, t[follower], ';');
    if (ends && !(follower < count && is_word(sql, t[follower], "ESCAPE"))) after[pattern] += " ESCAPE ''";
  }
  if (after.empty()) return std::string(sql);
  std::string out;
  out.reserve(sql.size() + after.size() * 12);
  size_t copied = 0;
  for (const auto& [index, text] : after) {
    out.append(sql.substr(copied, t[index].end - copied));
    out += text;
    copied = t[index].end;
  }
  out.append(sql.substr(copied));
  return out;
}

}  // namespace qf::rt::db
