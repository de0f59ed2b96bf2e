// Resident identity numbers (GB 11643): 17 digits and a check character, which a find bar uses to
// tell the user that a number typed in full cannot be valid.
#pragma once

#include <string_view>

namespace qf::rt::find {

//! The check character ('0'-'9' or 'X') of 17 digits; 0 when the text is not 17 ASCII digits.
char id_check_char(std::string_view first17);
//! True for 18 characters, 17 digits then a digit or X (either case), whose check character is
//! wrong. Anything else (shorter, other characters, a right check character) is false.
bool is_invalid_id_number(std::string_view text);

}  // namespace qf::rt::find
