// Object parameters of `quarnfield run`: the --parm-json text names a record by its keys and
// becomes the object a dialog finds in message. Each kind of record is one entry of a table (its
// name, the keys it accepts and how it is built), so further kinds — struc_vote from
// {"ls_data","ls_where","list"}, a caller's DataWindow control from {"dataobject"} — are added as
// entries without touching the parsing. Today's kinds: str_multiselect from
// {"s_dw","s_str","s_filter","b_group","s_title"}, struc_vote and the caller's DataWindow control.
#pragma once

#include <string>

#include "app/headless_services.h"
#include "runtime/runtime.h"

namespace qf::app {

//! A parsed --parm-json: the kind it names and its fields.
struct ObjectParameter {
  std::string kind;  //!< e.g. "str_multiselect"
  Json fields;       //!< a JSON object whose keys all belong to that kind
};

//! Parses --parm-json text: a JSON object whose keys all belong to exactly one kind of record, each
//! value of the type its field takes (null allowed). Throws UsageError naming the problem.
ObjectParameter parse_object_parameter(const std::string& text);

//! The record itself: every field of its kind present, those the JSON leaves out null. Throws
//! UsageError when the kind cannot be built in this runtime.
rt::Argument build_object_parameter(const ObjectParameter& parameter, rt::Runtime& rt);
//! As above, for a dialog opened from `opener`: a struc_vote opens a w_modify from it and gives it a
//! "caller" list sharing w_modify's rows; a DataWindow control is made on it as "caller" and
//! retrieved. Those kinds throw UsageError without an opener, for an unknown data object, or when
//! the retrieve fails.
rt::Argument build_object_parameter(const ObjectParameter& parameter, rt::Runtime& rt, rt::Window* opener);

}  // namespace qf::app
