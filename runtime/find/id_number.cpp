// The GB 11643 check character: weights 2^(17-i) mod 11 over the 17 digits, the sum mod 11 picking
// from "10X98765432".
#include "runtime/find/id_number.h"

namespace qf::rt::find {

char id_check_char(std::string_view first17) {
  static constexpr int kWeights[17] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
  if (first17.size() != 17) return 0;
  int sum = 0;
  for (int i = 0; i < 17; ++i) {
    if (first17[i] < '0' || first17[i] > '9') return 0;
    sum += (first17[i] - '0') * kWeights[i];
  }
  return "10X98765432"[sum % 11];
}

bool is_invalid_id_number(std::string_view text) {
  if (text.size() != 18) return false;
  const char expected = id_check_char(text.substr(0, 17));
  if (!expected) return false;
  char last = text[17];
  if (last == 'x') last = 'X';
  if (last != 'X' && (last < '0' || last > '9')) return false;
  return last != expected;
}

}  // namespace qf::rt::find
