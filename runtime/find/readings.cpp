// Folding and readings over the generated tables (reading_tables.h). Letter sets follow the
// generated sets: set kSetCount + (c - 'a') stands for the Latin letter c, so that a pinyin term
// matches Latin text letter by letter as well ("a座zs" finds "A座张三").
#include "runtime/find/readings.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <vector>

namespace qf::rt::find {

// Bytes below 0x80 are one character each; every other byte starts a multi-byte sequence or
// becomes U+FFFD.
char32_t next_char(std::string_view s, size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  // The lead byte gives the count of continuation bytes: 0xC2-0xDF one, 0xE0-0xEF two, 0xF0-0xF4
  // three. Any other non-ASCII byte, a lone continuation byte included, gives none.
  const size_t extra = b0 >= 0xF0 && b0 < 0xF5 ? 3 : b0 >= 0xE0 && b0 < 0xF0 ? 2 : b0 >= 0xC2 && b0 < 0xE0 ? 1 : 0;
  // A sequence cut off by the end of s is treated like a bad lead byte: it yields U+FFFD and moves
  // on by one byte only.
  if (extra == 0 || i + extra >= s.size()) {
    ++i;
    return 0xFFFD;
  }
  // Keeps only the payload bits of the lead byte. For a lead with extra 2, such as 0xE5, the mask
  // is 0x0F.
  char32_t c = b0 & (0x3F >> extra);
  for (size_t k = 1; k <= extra; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    // Only the lead byte is consumed here, so the offending byte is read again as the start of the
    // next character.
    if ((b & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    c = (c << 6) | (b & 0x3F);
  }
  i += extra + 1;
  return c;
}

// Encodes by range into one to four bytes; for example U+00E9 becomes 0xC3 0xA9.
void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

namespace {

char32_t simplified_of(char32_t c) {
  // Nearly every character in our data is not Traditional: a bit per BMP character rejects it at once.
  static const std::vector<bool> traditional = [] {
    std::vector<bool> bits(0x10000);
    for (int i = 0; i < tables::kTraditionalCount; ++i)
      if (tables::kTraditional[i] < 0x10000) bits[tables::kTraditional[i]] = true;
    return bits;
  }();
  if (c < 0x10000 && !traditional[c]) return c;
  const char32_t* end = tables::kTraditional + tables::kTraditionalCount;
  // kTraditional is sorted, so lower_bound finds c when it is listed, and its folded form sits at
  // the same index of kSimplified.
  const char32_t* it = std::lower_bound(tables::kTraditional, end, c);
  return it != end && *it == c ? tables::kSimplified[it - tables::kTraditional] : c;
}

ReadingSet generated_set(char32_t c) {
  // The dense range indexes kDenseSet directly. Other characters are searched in the sorted sparse
  // list, and a character found in neither has set 0.
  if (c >= tables::kDenseFirst && c <= tables::kDenseLast) return tables::kDenseSet[c - tables::kDenseFirst];
  const char32_t* end = tables::kSparseChar + tables::kSparseCount;
  const char32_t* it = std::lower_bound(tables::kSparseChar, end, c);
  return it != end && *it == c ? tables::kSparseSet[it - tables::kSparseChar] : 0;
}

}  // namespace

char32_t fold_char(char32_t c) {
  if (c < 0x80) return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
  // Shifts full-width forms onto ASCII and folds again, so full-width A (0xFF21) becomes 0x41 and
  // then a.
  if (c >= 0xFF01 && c <= 0xFF5E) return fold_char(c - 0xFEE0);
  if (c == 0x3000) return ' ';
  // From 0x2E80 up, only the Traditional-to-Simplified map applies; lower characters go through
  // ICU's default case folding.
  if (c >= 0x2E80) return simplified_of(c);
  return static_cast<char32_t>(u_foldCase(static_cast<UChar32>(c), U_FOLD_CASE_DEFAULT));
}

std::string fold_text(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  // The folded text can differ from s in byte length, so reserve only sizes the common case.
  for (size_t i = 0; i < s.size();) append_utf8(out, fold_char(next_char(s, i)));
  return out;
}

int reading_set_count() { return tables::kSetCount + 26; }

ReadingSet reading_set(char32_t c) {
  if (c < 0x80) {
    if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
    // For example, C and c both give set kSetCount + 2, while digits and other ASCII give 0.
    return c >= 'a' && c <= 'z' ? static_cast<ReadingSet>(tables::kSetCount + (c - 'a')) : 0;
  }
  // The full-width range also covers a few signs, which fold to ASCII punctuation and so give 0.
  if (c < 0x2E80) return c >= 0xFF21 && c <= 0xFF5A ? reading_set(fold_char(c)) : 0;
  ReadingSet set = generated_set(c);
  // A character with no set of its own, such as a Traditional one, takes the set of its Simplified
  // form.
  return set ? set : generated_set(simplified_of(c));
}

std::span<const uint16_t> set_syllables(ReadingSet set) {
  // Letter sets have no syllables and match through letter_of_set instead. A generated set s ends
  // where set s + 1 starts.
  if (set >= tables::kSetCount) return {};
  return {tables::kSetSyllables + tables::kSetStart[set], tables::kSetSyllables + tables::kSetStart[set + 1]};
}

std::string_view syllable(uint16_t id) { return tables::kSyllables[id]; }

char letter_of_set(ReadingSet set) {
  return set >= tables::kSetCount && set < reading_set_count() ? static_cast<char>('a' + (set - tables::kSetCount)) : 0;
}

std::span<const Surname> surnames() { return {tables::kSurnames, tables::kSurnames + tables::kSurnameCount}; }

// A one-character surname has no second reading.
int surname_length(const Surname& s) { return s.readings[1] ? 2 : 1; }

const Surname* surname_of(std::string_view folded) {
  // Most names start with no listed surname: a bit per first character rejects them at once.
  static const std::vector<bool> first_chars = [] {
    std::vector<bool> bits(0x10000);
    for (const Surname& s : surnames()) {
      size_t i = 0;
      const char32_t c = next_char(s.name, i);
      if (c < 0x10000) bits[c] = true;
    }
    return bits;
  }();
  // This check comes before next_char, which would otherwise read s[0] of an empty view.
  if (folded.empty()) return nullptr;
  size_t i = 0;
  const char32_t first = next_char(folded, i);
  // Only BMP first characters are filtered; any other character always goes on to the full scan.
  if (first < 0x10000 && !first_chars[first]) return nullptr;
  const Surname* best = nullptr;
  for (const Surname& s : surnames()) {
    const std::string_view name = s.name;
    // Keeps the longest match by bytes, so a two-character surname wins over a one-character
    // surname that begins it. Among equal lengths, the first in file order stays.
    if (folded.starts_with(name) && (!best || name.size() > std::string_view(best->name).size())) best = &s;
  }
  return best;
}

}  // namespace qf::rt::find
