// Text functions over UTF-8 that count characters rather than bytes, and the like matcher the
// expression evaluator runs once per row. A byte that does not start a well-formed sequence counts
// as one character, so malformed text never makes a function read past the end or loop.
#include "runtime/text.h"

#include <limits>

namespace qf::rt::text {

namespace {

// Bytes in the character starting at s[i] (i < s.size()); 1 for a byte that does not start a
// well-formed sequence. The second byte's range rules out overlong forms, surrogates and values
// past U+10FFFF; a character only ever takes continuation bytes (10xxxxxx) after its first.
size_t char_len(std::string_view s, size_t i) {
  auto c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) return 1;
  size_t n = 0;
  unsigned char lo = 0x80, hi = 0xBF;  // the range of the second byte
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  }
  if (n == 0 || i + n > s.size()) return 1;
  auto second = static_cast<unsigned char>(s[i + 1]);
  if (second < lo || second > hi) return 1;
  for (size_t k = 2; k < n; ++k)
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 1;
  return n;
}

bool is_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Byte offset where the character with 0-based index n starts; s.size() when s is shorter.
size_t offset_of(std::string_view s, int64_t n) {
  size_t i = 0;
  for (; n > 0 && i < s.size(); --n) i += char_len(s, i);
  return i;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The general like matcher: greedy with one backtrack point (the last '%' seen), so the work is
// bounded by |s| * |pattern| and the stack does not grow with the number of '%'.
bool like_general(std::string_view s, std::string_view p) {
  size_t si = 0, pi = 0;
  size_t star_p = std::string_view::npos, star_s = 0;
  while (si < s.size()) {
    if (pi < p.size()) {
      if (p[pi] == '%') {
        star_p = ++pi;
        star_s = si;
        continue;
      }
      size_t sl = char_len(s, si);
      if (p[pi] == '_') {
        si += sl;
        ++pi;
        continue;
      }
      size_t pl = char_len(p, pi);
      if (pl == sl && s.compare(si, sl, p.substr(pi, pl)) == 0) {
        si += sl;
        pi += pl;
        continue;
      }
    }
    if (star_p == std::string_view::npos) return false;
    star_s += char_len(s, star_s);  // let the last '%' swallow one more character and retry
    si = star_s;
    pi = star_p;
  }
  while (pi < p.size() && p[pi] == '%') ++pi;
  return pi == p.size();
}

// True when p is a literal with '%' at most at its ends and no '_': searching for whole characters
// then matches it. lead/trail say which ends had '%'; the literal is p.substr(begin, size).
bool simple_shape(std::string_view p, bool& lead, bool& trail, size_t& begin, size_t& size) {
  if (p.find('_') != std::string_view::npos) return false;
  size_t b = 0, e = p.size();
  while (b < e && p[b] == '%') ++b;
  while (e > b && p[e - 1] == '%') --e;
  if (p.substr(b, e - b).find('%') != std::string_view::npos) return false;
  lead = b > 0;
  trail = e < p.size();
  begin = b;
  size = e - b;
  return true;
}

}  // namespace

int64_t len(std::string_view s) {
  int64_t n = 0;
  for (size_t i = 0; i < s.size(); i += char_len(s, i)) ++n;
  return n;
}

bool is_boundary(std::string_view s, size_t i) {
  if (i == 0 || i >= s.size()) return true;
  // Only the nearest byte before i that is not a continuation byte can start a character that
  // reaches over i: every byte that is not a continuation byte starts a character.
  for (size_t k = 1; k <= 3 && k <= i; ++k)
    if (!is_continuation(s[i - k])) return char_len(s, i - k) <= k;
  return true;  // three continuation bytes before i: the longest character ends at i at the latest
}

size_t find(std::string_view s, std::string_view needle, size_t from) {
  for (size_t hit = s.find(needle, from); hit != std::string_view::npos; hit = s.find(needle, hit + 1))
    if (is_boundary(s, hit) && is_boundary(s, hit + needle.size())) return hit;
  return std::string_view::npos;
}

std::string left(std::string_view s, int64_t n) {
  if (n <= 0) return {};
  return std::string(s.substr(0, offset_of(s, n)));
}

std::string right(std::string_view s, int64_t n) {
  if (n <= 0) return {};
  int64_t total = len(s);
  if (n >= total) return std::string(s);
  return std::string(s.substr(offset_of(s, total - n)));
}

std::string mid(std::string_view s, int64_t start, int64_t n) {
  if (start < 1 || n == 0) return {};
  std::string_view rest = s.substr(offset_of(s, start - 1));
  if (n < 0) return std::string(rest);
  return std::string(rest.substr(0, offset_of(rest, n)));
}

int64_t pos(std::string_view s, std::string_view needle, int64_t start) {
  if (needle.empty()) return 0;
  if (start < 1) start = 1;
  size_t at = offset_of(s, start - 1);
  const size_t hit = find(s, needle, at);
  if (hit == std::string_view::npos) return 0;
  int64_t index = start;
  for (; at < hit; at += char_len(s, at)) ++index;
  return index;
}

std::string ltrim(std::string_view s) {
  size_t b = 0;
  while (b < s.size() && s[b] == ' ') ++b;
  return std::string(s.substr(b));
}

std::string rtrim(std::string_view s) {
  size_t e = s.size();
  while (e > 0 && s[e - 1] == ' ') --e;
  return std::string(s.substr(0, e));
}

std::string trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && s[b] == ' ') ++b;
  while (e > b && s[e - 1] == ' ') --e;
  return std::string(s.substr(b, e - b));
}

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

std::string replace_all(std::string_view s, std::string_view from, std::string_view to) {
  if (from.empty()) return std::string(s);
  std::string out;
  out.reserve(s.size());
  size_t at = 0;
  for (size_t hit = find(s, from); hit != std::string_view::npos; hit = find(s, from, at)) {
    out.append(s.substr(at, hit - at));
    out.append(to);
    at = hit + from.size();
  }
  out.append(s.substr(at));
  return out;
}

bool is_number(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && s[b] == ' ') ++b;
  while (e > b && s[e - 1] == ' ') --e;
  if (b < e && (s[b] == '+' || s[b] == '-')) ++b;
  int digits = 0, points = 0;
  for (size_t i = b; i < e; ++i) {
    if (is_digit(s[i]))
      ++digits;
    else if (s[i] == '.' && ++points == 1)
      continue;
    else
      return false;
  }
  return digits > 0;
}

int64_t to_integer(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  // Accumulate as a negative number: its range is one larger, so INT64_MIN itself is exact.
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  int64_t n = 0;
  for (; i < s.size() && is_digit(s[i]); ++i) {
    int d = s[i] - '0';
    if (n < (kMin + d) / 10) {
      n = kMin;  // saturate
      continue;
    }
    n = n * 10 - d;
  }
  if (negative) return n;
  return n == kMin ? std::numeric_limits<int64_t>::max() : -n;
}

LikePattern::LikePattern(std::string_view pattern) : pattern_(pattern) {
  bool lead = false, trail = false;
  if (!simple_shape(pattern, lead, trail, literal_begin_, literal_size_)) return;
  shape_ = lead && trail ? Shape::Contains : lead ? Shape::Suffix : trail ? Shape::Prefix : Shape::Exact;
}

bool LikePattern::matches(std::string_view s) const {
  std::string_view lit = std::string_view(pattern_).substr(literal_begin_, literal_size_);
  switch (shape_) {
    case Shape::Exact: return s == lit;
    case Shape::Prefix: return s.starts_with(lit) && is_boundary(s, lit.size());
    case Shape::Suffix: return s.ends_with(lit) && is_boundary(s, s.size() - lit.size());
    case Shape::Contains: return find(s, lit) != std::string_view::npos;
    case Shape::General: break;
  }
  return like_general(s, pattern_);
}

bool like(std::string_view s, std::string_view pattern) {
  // Recognised in place: building a LikePattern would copy the pattern for a single match.
  bool lead = false, trail = false;
  size_t b = 0, n = 0;
  if (!simple_shape(pattern, lead, trail, b, n)) return like_general(s, pattern);
  std::string_view lit = pattern.substr(b, n);
  if (lead && trail) return find(s, lit) != std::string_view::npos;
  if (lead) return s.ends_with(lit) && is_boundary(s, s.size() - lit.size());
  if (trail) return s.starts_with(lit) && is_boundary(s, lit.size());
  return s == lit;
}

}  // namespace qf::rt::text
