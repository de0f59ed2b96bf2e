// A like matcher written to be obviously right rather than fast, for checking the runtime's
// matcher against (a differential unit test and a fuzz target): both texts are split into
// characters by their own decoder, then matched by the textbook table over (text, pattern)
// positions. Quadratic in time and memory: keep the inputs short.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qf::test {

//! s split into characters: each well-formed UTF-8 sequence (the Unicode table of well-formed
//! byte sequences, so no overlong form, surrogate or value past U+10FFFF) is one, every other
//! byte is one of its own.
inline std::vector<std::string> utf8_characters(std::string_view s) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < s.size()) {
    auto byte_in = [&](size_t k, unsigned lo, unsigned hi) {
      if (i + k >= s.size()) return false;
      const auto b = static_cast<unsigned char>(s[i + k]);
      return b >= lo && b <= hi;
    };
    auto tail = [&](size_t from, size_t to) {  // continuation bytes at i+from .. i+to-1
      for (size_t k = from; k < to; ++k)
        if (!byte_in(k, 0x80, 0xBF)) return false;
      return true;
    };
    const auto c = static_cast<unsigned char>(s[i]);
    size_t n = 1;
    if (c >= 0xC2 && c <= 0xDF && tail(1, 2))
      n = 2;
    else if (c == 0xE0 && byte_in(1, 0xA0, 0xBF) && tail(2, 3))
      n = 3;
    else if (((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) && tail(1, 3))
      n = 3;
    else if (c == 0xED && byte_in(1, 0x80, 0x9F) && tail(2, 3))
      n = 3;
    else if (c == 0xF0 && byte_in(1, 0x90, 0xBF) && tail(2, 4))
      n = 4;
    else if (c >= 0xF1 && c <= 0xF3 && tail(1, 4))
      n = 4;
    else if (c == 0xF4 && byte_in(1, 0x80, 0x8F) && tail(2, 4))
      n = 4;
    out.emplace_back(s.substr(i, n));
    i += n;
  }
  return out;
}

//! text like pattern, by characters: '%' any run of characters, '_' one character, any other
//! character itself.
inline bool reference_like(std::string_view text, std::string_view pattern) {
  const std::vector<std::string> s = utf8_characters(text), p = utf8_characters(pattern);
  // matches[i][j]: the text from character i matches the pattern from character j.
  std::vector<std::vector<char>> matches(s.size() + 1, std::vector<char>(p.size() + 1, 0));
  matches[s.size()][p.size()] = 1;
  for (size_t i = s.size() + 1; i-- > 0;) {
    for (size_t j = p.size(); j-- > 0;) {
      const bool have_char = i < s.size();
      if (p[j] == "%")
        matches[i][j] = matches[i][j + 1] || (have_char && matches[i + 1][j]);
      else if (have_char && (p[j] == "_" || p[j] == s[i]))
        matches[i][j] = matches[i + 1][j + 1];
    }
  }
  return matches[0][0] != 0;
}

}  // namespace qf::test
