// struc_vote: the record's construction.
#include "host/struc_vote.h"

namespace qf::host {

// Each text field is set to a null value, so a new record already holds both properties, ls_data
// and ls_where, as null.
StrucVote::StrucVote() : rt::Object(rt::ObjectKind::Structure, kStrucVote, kStrucVote, 32769) {
  for (std::string_view field : kStrucVoteFields) set(field, rt::Value());
}

std::shared_ptr<StrucVote> make_struc_vote(rt::Window* w) {
  auto record = std::make_shared<StrucVote>();
  record->lw_modify = w;
  return record;
}

}  // namespace qf::host
