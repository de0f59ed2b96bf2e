// Terms: folding, the number test, and the pinyin automaton's transitions.
#include "runtime/find/term.h"

#include <utility>

namespace qf::rt::find {

namespace {

bool is_letter(char32_t c) { return c >= 'a' && c <= 'z'; }
bool is_digit(char32_t c) { return c >= '0' && c <= '9'; }
// A typed letter against a letter of a reading: u and v both stand for u-umlaut (stored as v).
bool letter_matches(char32_t typed, char reading) {
  return typed == static_cast<char32_t>(reading) || (typed == 'u' && reading == 'v');
}

}  // namespace

Term::Term(std::string folded) : text_(std::move(folded)) {
  for (size_t i = 0; i < text_.size();) chars_.push_back(next_char(text_, i));
  size_t digits = 0;
  while (digits < chars_.size() && is_digit(chars_[digits])) ++digits;
  // A final x counts only when every other character is a digit: "123x" qualifies, "12x4" does
  // not.
  const bool x_last = digits + 1 == chars_.size() && chars_.back() == 'x';
  // Terms arrive folded, so a typed X is x here and is stored back as X. "123x" is a number with
  // number text "123X"; "12x" is too short.
  is_number_ = chars_.size() >= 4 && (digits == chars_.size() || x_last);
  number_text_ = text_;
  if (is_number_ && x_last) number_text_.back() = 'X';

  bool any_letter = false;
  letters_only_ = true;
  for (char32_t c : chars_) {
    any_letter |= is_letter(c);
    letters_only_ &= is_letter(c);
  }
  // States are one bit per term position 0..length in a uint64_t. A term with more than 63
  // characters, or with no letter, gets no automaton and never matches by pinyin.
  if (!any_letter || chars_.size() > 63) {
    letters_only_ = false;
    return;
  }
  const size_t length = chars_.size();
  width_ = length + 1;
  accept_ = uint64_t{1} << length;
  const int sets = reading_set_count();
  trans_.assign(static_cast<size_t>(sets) * width_, 0);
  for (int s = 0; s < sets; ++s) {
    uint64_t* row = &trans_[static_cast<size_t>(s) * width_];
    const char letter = letter_of_set(static_cast<ReadingSet>(s));
    for (size_t p = 0; p < length; ++p) {
      if (!is_letter(chars_[p])) continue;
      if (letter) {
        // A letter set moves from p to p + 1 only on the same letter.
        if (chars_[p] == static_cast<char32_t>(letter)) row[p] |= uint64_t{1} << (p + 1);
        continue;
      }
      for (uint16_t id : set_syllables(static_cast<ReadingSet>(s))) {
        const std::string_view reading = syllable(id);
        // A reading marks p + k + 1 for each prefix that matches the term from p. For the term
        // "zs", the reading "zhang" at p = 0 marks state 1 and stops at h.
        for (size_t k = 0; k < reading.size() && p + k < length && letter_matches(chars_[p + k], reading[k]); ++k)
          row[p] |= uint64_t{1} << (p + k + 1);
      }
    }
  }
}

bool Term::matches_chars(const char32_t* chars, const ReadingSet* sets, size_t n) const {
  if (trans_.empty()) return false;
  // Bit 0 is set again after every character (states = next | 1), so a match may start at any
  // character of the cell.
  uint64_t states = 1;
  for (size_t i = 0; i < n; ++i) {
    const uint64_t* row = &trans_[static_cast<size_t>(sets[i]) * width_];
    uint64_t next = 0;
    for (uint64_t rest = states; rest; rest &= rest - 1) {
      const int p = __builtin_ctzll(rest);
      // Letter positions take the set's transitions; any other term character must equal the
      // cell's character. For example, "a座zs" against "a座张三" reaches states 1, 2, 3 and then the
      // accepting 4.
      if (is_letter(chars_[p]))
        next |= row[p];
      else if (chars_[p] == chars[i])
        next |= uint64_t{1} << (p + 1);
    }
    if (next & accept_) return true;
    states = next | 1;
  }
  return false;
}

std::vector<Term> split_terms(std::string_view text) {
  const std::string folded = fold_text(text);
  std::vector<Term> terms;
  size_t start = 0;
  while (start < folded.size()) {
    // Splitting after folding makes the ideographic space a blank too. Runs of blanks give empty
    // pieces, which are skipped because Term needs a non-empty text.
    const size_t blank = folded.find_first_of(" \t", start);
    const size_t end = blank == std::string::npos ? folded.size() : blank;
    if (end > start) terms.emplace_back(folded.substr(start, end - start));
    start = end + 1;
  }
  return terms;
}

}  // namespace qf::rt::find
