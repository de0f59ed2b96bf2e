// str_multiselect: the parameter record of the multi-select dialogs, and the floor dialog's result.
// A structure class of the module (one object record, no scripts); a record is a runtime object of
// kind Structure whose fields are its properties. Header-only so that callers outside the module
// (the quarnfield program building a --parm-json parameter) make records the same way.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "runtime/object.h"

namespace qf::multiselect {

inline constexpr const char* kStrMultiselect = "str_multiselect";
//! The object id of a structure in its class table.
inline constexpr uint16_t kStructureObjectId = 32769;

//! The fields, in declaration order: s_dw (data object name), s_str (names), s_filter (filter, or
//! the floor dialog's keys), b_group (boolean), s_title.
inline constexpr std::array<std::string_view, 5> kStrMultiselectFields = {"s_dw", "s_str", "s_filter", "b_group",
                                                                          "s_title"};

//! A new record with every field null.
inline std::shared_ptr<rt::Object> make_str_multiselect() {
  auto record =
      std::make_shared<rt::Object>(rt::ObjectKind::Structure, kStrMultiselect, kStrMultiselect, kStructureObjectId);
  for (std::string_view field : kStrMultiselectFields) record->set(field, rt::Value());
  return record;
}

}  // namespace qf::multiselect
