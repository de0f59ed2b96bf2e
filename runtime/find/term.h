// One term of a find text (the text splits at blanks) and how it matches a cell: as a substring
// of the folded text, by pinyin (each piece of the term a non-empty prefix of a reading of the next
// character, starting at any character), or, for a number of four or more digits, inside an
// identity or phone number. The pinyin matcher is a small automaton over term positions whose
// transitions per reading set are computed once per term.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/find/readings.h"

namespace qf::rt::find {

class Term {
 public:
  //! folded: one term as fold_text gives it, without blanks, not empty.
  explicit Term(std::string folded);

  //! The folded term, searched as a substring of folded text.
  const std::string& text() const { return text_; }
  //! Four or more characters, digits with an x allowed at the end: the term also searches number columns.
  bool is_number() const { return is_number_; }
  //! The term as number columns store it (a final x as X).
  const std::string& number_text() const { return number_text_; }
  //! Holds a Latin letter and has at most 63 characters: it may match by pinyin.
  bool has_pinyin() const { return !trans_.empty(); }
  //! Only Latin letters: matches_sets() decides the pinyin match from reading sets alone.
  bool letters_only() const { return letters_only_; }

  //! Pinyin match of a letters-only term over the reading sets of a cell's characters.
  bool matches_sets(const ReadingSet* sets, size_t n) const {
    uint64_t states = 1;
    for (size_t i = 0; i < n; ++i) {
      const uint64_t* row = &trans_[static_cast<size_t>(sets[i]) * width_];
      uint64_t next = row[0];
      for (uint64_t rest = states & ~uint64_t{1}; rest; rest &= rest - 1) next |= row[__builtin_ctzll(rest)];
      if (next & accept_) return true;
      states = next | 1;
    }
    return false;
  }
  //! Pinyin match of any term with letters over a cell's folded characters and their reading sets
  //! (a character that is not a letter of the term matches itself).
  bool matches_chars(const char32_t* chars, const ReadingSet* sets, size_t n) const;

 private:
  std::string text_;
  std::string number_text_;
  bool is_number_ = false;
  bool letters_only_ = false;
  std::vector<char32_t> chars_;
  size_t width_ = 0;     // term positions 0..length
  uint64_t accept_ = 0;  // the state after the whole term
  //! [set * width_ + p]: the states reached from position p (a letter) through a character of that set.
  std::vector<uint64_t> trans_;
};

//! The terms of a find text: folded, split at blanks; none for a blank text.
std::vector<Term> split_terms(std::string_view text);

}  // namespace qf::rt::find
