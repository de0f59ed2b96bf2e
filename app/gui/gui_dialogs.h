// The dialogs the demo host offers, in menu order: class name, what it is for, and the parameter a
// person starts from. Only those the loaded module provides can be opened. A dialog whose parameter
// is a record or a list starts from the JSON object that `quarnfield run --parm-json` takes for it.
#pragma once

#include <vector>

namespace qf::app {

struct DialogEntry {
  const char* class_name;
  const char* title;
  const char* parameter;  //!< a first parameter to edit ("" = none; a JSON object for Structure)
  enum class Parm { String, None, Structure } parm = Parm::String;
};

//! Every dialog of the library.
const std::vector<DialogEntry>& dialog_catalogue();

}  // namespace qf::app
