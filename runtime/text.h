// Text functions with character semantics over UTF-8, as the scripts' string functions behave:
// positions and lengths count characters (a Chinese name of two characters has length 2), not bytes.
// Positions are 1-based; a position of 0 means "absent".
//
// A character is a well-formed UTF-8 sequence (no overlong form, no surrogate, nothing past
// U+10FFFF); any other byte is a character of its own that equals only the same byte. Searching
// and matching work on whole characters: a needle or pattern never matches part of a character.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qf::rt::text {

//! Number of characters (code points); invalid bytes count one each.
int64_t len(std::string_view s);
//! True when byte offset i (0..s.size()) lies between two characters of s, not inside one.
bool is_boundary(std::string_view s, size_t i);
//! Byte offset of the first occurrence of needle at or after byte offset from that starts and ends
//! between characters of s; npos when there is none (an empty needle: the first boundary at or after from).
size_t find(std::string_view s, std::string_view needle, size_t from = 0);
//! The first n characters (all when n exceeds the length; "" when n <= 0).
std::string left(std::string_view s, int64_t n);
//! The last n characters.
std::string right(std::string_view s, int64_t n);
//! n characters from 1-based character position start (to the end when n < 0).
std::string mid(std::string_view s, int64_t start, int64_t n = -1);
//! 1-based character position of needle at or after character position start; 0 if absent.
int64_t pos(std::string_view s, std::string_view needle, int64_t start = 1);
//! Removes leading and trailing blanks (character 32 only).
std::string trim(std::string_view s);
std::string ltrim(std::string_view s);
std::string rtrim(std::string_view s);
//! ASCII letters lowered/raised; other characters unchanged.
std::string lower(std::string_view s);
std::string upper(std::string_view s);
//! Every occurrence of from replaced by to (from empty: s unchanged).
std::string replace_all(std::string_view s, std::string_view from, std::string_view to);
//! True when s is a number as the number test sees it: optional blanks, sign, digits, one decimal point.
bool is_number(std::string_view s);
//! The whole-number value of a text: the leading integer after blanks and sign; 0 if there is none.
int64_t to_integer(std::string_view s);
//! True when s matches a SQL-style pattern: '%' any run of characters, '_' one character, any
//! other character itself (so "\xe7" matches a stray byte 0xE7, never the first byte of 王).
bool like(std::string_view s, std::string_view pattern);

//! A like pattern prepared once and matched against many texts (a filter over many rows); matches()
//! answers exactly as like() does.
class LikePattern {
 public:
  explicit LikePattern(std::string_view pattern);
  bool matches(std::string_view s) const;
  const std::string& pattern() const { return pattern_; }

 private:
  enum class Shape : uint8_t { Exact, Prefix, Suffix, Contains, General };
  std::string pattern_;
  Shape shape_ = Shape::General;
  size_t literal_begin_ = 0;  // the literal part of the simple shapes, inside pattern_
  size_t literal_size_ = 0;
};

}  // namespace qf::rt::text
