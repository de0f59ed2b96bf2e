// Fuzz target: the like matcher, differentially. The input is a pattern and a text (split by
// the fuzzer's data provider); the one-off matcher, the prepared one and the plain reference
// matcher of the unit tests must all agree. A disagreement traps.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "runtime/text.h"
#include "tests/support/like_reference.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  const std::string pattern = input.ConsumeRandomLengthString(256);
  const std::string text = input.ConsumeRemainingBytesAsString();
  const bool one_off = qf::rt::text::like(text, pattern);
  if (qf::rt::text::LikePattern(pattern).matches(text) != one_off) __builtin_trap();
  // The reference is quadratic in memory; past this the two fast forms still meet each other.
  if (text.size() * pattern.size() <= 256 * 1024 && qf::test::reference_like(text, pattern) != one_off)
    __builtin_trap();
  return 0;
}
