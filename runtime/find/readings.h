// Characters as the find compares them: folding (Latin case, full-width forms, Traditional to
// Simplified) and the toneless pinyin readings of Han characters, from the tables generated out of
// the Unihan database, plus the surnames that read differently from their everyday reading.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "runtime/find/reading_tables.h"

namespace qf::rt::find {

//! The next code point of UTF-8 text at byte i, advancing i; an invalid byte is U+FFFD, one byte.
char32_t next_char(std::string_view s, size_t& i);
//! Appends c as UTF-8.
void append_utf8(std::string& out, char32_t c);

//! c as the find compares it: Latin letters case-folded, full-width forms as their half-width ones,
//! the ideographic space as a blank, Traditional characters as Simplified.
char32_t fold_char(char32_t c);
//! fold_char over every character of UTF-8 text.
std::string fold_text(std::string_view s);

//! Id of a set of toneless syllables; 0 is the empty set (no readings).
using ReadingSet = uint16_t;
//! Number of reading set ids (generated sets plus the 26 letter sets).
int reading_set_count();
//! The readings of c (folded or not; a character without readings of its own reads as its folded
//! form); a letter set for a-z; 0 for anything else.
ReadingSet reading_set(char32_t c);
//! The syllable ids of a set (empty for a letter set).
std::span<const uint16_t> set_syllables(ReadingSet set);
//! The text of a syllable id, e.g. "zhang", "lv".
std::string_view syllable(uint16_t id);
//! The letter of a letter set, or 0.
char letter_of_set(ReadingSet set);

//! A surname and the reading set of each of its characters.
using Surname = tables::SurnameEntry;
//! Every surname of surnames.txt, in file order.
std::span<const Surname> surnames();
//! The longest surname that folded text starts with; nullptr when none.
const Surname* surname_of(std::string_view folded);
//! Characters in a surname (1 or 2).
int surname_length(const Surname& s);

}  // namespace qf::rt::find
