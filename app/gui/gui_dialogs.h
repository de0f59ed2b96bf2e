// The dialogs the demo host offers, in menu order: class name, what it is for, and the parameter a
// person starts from. Only those the loaded module provides can be opened.
#pragma once

#include <vector>

namespace qf::app {

struct DialogEntry {
  const char* class_name;
  const char* title;
  const char* parameter;  //!< a first parameter to edit ("" = none)
  enum class Parm { String, None, Structure } parm = Parm::String;
};

//! Every dialog of the library.
const std::vector<DialogEntry>& dialog_catalogue();

}  // namespace qf::app
