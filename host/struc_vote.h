// struc_vote: the host's parameter record for w_multiselect_person. It names the calling entry
// window (lw_modify), the start of the name to search for (ls_data) and a condition on the caller's
// update table marking the persons to leave out (ls_where; null or empty = none). A record is a
// runtime object of kind Structure whose text fields are its properties; the window is a member
// because a property holds values, not objects.
#pragma once

#include <array>
#include <memory>
#include <string_view>

#include "runtime/object.h"
#include "runtime/window.h"

namespace qf::host {

inline constexpr const char* kStrucVote = "struc_vote";

//! The text fields, in declaration order (lw_modify, the window, comes first and is not a property).
inline constexpr std::array<std::string_view, 2> kStrucVoteFields = {"ls_data", "ls_where"};

class StrucVote : public rt::Object {
 public:
  StrucVote();
  //! The calling window; not owned, null when the record names none.
  rt::Window* lw_modify = nullptr;
};

//! A new record naming window w (may be null), its text fields null.
std::shared_ptr<StrucVote> make_struc_vote(rt::Window* w);

}  // namespace qf::host
