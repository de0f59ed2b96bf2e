// Building a window's controls in its create script: each window declares its controls once (name,
// object id, kind, class, initial properties) and the create and destroy scripts work from that list.
// Shared by the dialog module's windows and the host's own.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "runtime/script.h"

namespace qf::rt {

//! One control of a window as its create script makes it.
struct ControlDecl {
  uint16_t id;
  std::string name;
  ObjectKind kind;
  std::string class_name;
  std::vector<std::pair<std::string, Value>> properties;
  std::string parent = {};  //!< "" = the window itself; else the name of a tab page
};

//! Creates the controls in order and appends them after the window's last control.
void create_controls(Script& s, const std::vector<ControlDecl>& controls);
//! Sets several properties of an object at once.
void set_properties(Object& o, const std::vector<std::pair<std::string, Value>>& properties);
//! Releases the window's controls (the destroy script's work).
void destroy_controls(Script& s);

}  // namespace qf::rt
