// The compiled-in tables of the find engine, generated at build time by gen_reading_tables.py from
// the Unihan database (readings, Traditional/Simplified variants) and from surnames.txt. Read them
// through readings.h; only that file and the generated source use these names.
#pragma once

#include <cstdint>

namespace qf::rt::find::tables {

//! A surname of one or two characters (UTF-8), the toneless reading of each character, and that
//! reading as a reading set (so that the surname matches by it alone).
struct SurnameEntry {
  const char* name;
  const char* readings[2];
  uint16_t sets[2];
};

extern const char* const kSyllables[];  //!< toneless syllables, sorted; u-umlaut written v
extern const int kSyllableCount;
extern const uint32_t kSetStart[];      //!< set s holds kSetSyllables[kSetStart[s] .. kSetStart[s+1])
extern const uint16_t kSetSyllables[];  //!< syllable ids
extern const int kSetCount;             //!< set 0 is empty (no readings)
extern const char32_t kDenseFirst, kDenseLast;
extern const uint16_t kDenseSet[];    //!< reading set of kDenseFirst..kDenseLast
extern const char32_t kSparseChar[];  //!< other characters with readings, sorted
extern const uint16_t kSparseSet[];
extern const int kSparseCount;
extern const char32_t kTraditional[];  //!< sorted; kSimplified[i] is the folded form of kTraditional[i]
extern const char32_t kSimplified[];
extern const int kTraditionalCount;
extern const SurnameEntry kSurnames[];
extern const int kSurnameCount;

}  // namespace qf::rt::find::tables
