// The record or list a dialog of the demo host takes as its parameter, built from the JSON text a
// person types: the same text and the same rules as `quarnfield run --parm-json`. Kept apart from
// the Qt sources, whose `emit` keyword clashes with the headless services that the parsing uses.
#pragma once

#include <string>

#include "runtime/runtime.h"

namespace qf::app {

//! Parses the JSON object and builds its record: a str_multiselect, a struc_vote (a w_modify opened
//! from `opener`, and a list "caller" on `opener` sharing its rows) or a DataWindow control
//! "caller" on `opener`, retrieved. Throws std::exception with the reason when the text is not such
//! an object or the record cannot be built.
rt::Argument build_gui_object_parameter(const std::string& json, rt::Runtime& rt, rt::Window& opener);

}  // namespace qf::app
