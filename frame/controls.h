// Building a window's controls in its create script: each window declares its controls once (name,
// object id, kind, class, initial properties) and the create and destroy scripts work from that list.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "runtime/script.h"

namespace qf::frame {

struct ControlDecl {
  uint16_t id;
  std::string name;
  rt::ObjectKind kind;
  std::string class_name;
  std::vector<std::pair<std::string, rt::Value>> properties;
  std::string parent = {};  //!< "" = the window itself; else the name of a tab page
};

//! Creates the controls in order and appends them after the window's last control.
void create_controls(rt::Script& s, const std::vector<ControlDecl>& controls);
//! Sets several properties of an object at once.
void set_properties(rt::Object& o, const std::vector<std::pair<std::string, rt::Value>>& properties);
//! Releases the window's controls (the destroy script's work).
void destroy_controls(rt::Script& s);

}  // namespace qf::frame
