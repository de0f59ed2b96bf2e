// Runtime objects: windows, their controls and the structures passed as parameters. Each has a class
// name, a name, the 16-bit object id its class table knows it by, and named properties (text,
// visible, enabled, backcolor, picturename, ...). Views observe property changes.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/value.h"

namespace qf::rt {

class Window;

enum class ObjectKind {
  Window,
  Structure,
  StaticText,
  SingleLineEdit,
  CheckBox,
  StaticHyperLink,
  CommandButton,
  PictureButton,  // a user object such as uo_button
  Tab,
  TabPage,
  Rectangle,
  Line,
  DataWindow,
  DataStore,
};

const char* kind_name(ObjectKind kind);

class Object {
 public:
  Object(ObjectKind kind, std::string class_name, std::string name, uint16_t object_id)
      : kind_(kind), class_name_(std::move(class_name)), name_(std::move(name)), object_id_(object_id) {}
  virtual ~Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  ObjectKind kind() const { return kind_; }
  //! The class whose scripts and ancestors apply (e.g. "uo_button", "w_selectperson").
  const std::string& class_name() const { return class_name_; }
  const std::string& name() const { return name_; }
  uint16_t object_id() const { return object_id_; }

  //! The window this object belongs to (itself for a window); nullptr for free objects.
  virtual Window* window() { return owner_; }
  void set_owner(Window* w) { owner_ = w; }
  //! The control or window that contains this one (a tab page for controls on a page).
  Object* parent() const { return parent_; }
  void set_parent(Object* p) { parent_ = p; }

  //! A property value; null when never set.
  Value get(std::string_view property) const;
  void set(std::string_view property, Value value);
  bool flag(std::string_view property, bool fallback) const;
  std::string text_of(std::string_view property) const { return get(property).to_text(); }
  const std::map<std::string, Value, std::less<>>& properties() const { return props_; }

  //! Called after every property change (views subscribe).
  std::function<void(Object&, std::string_view)> on_property_changed;

 private:
  ObjectKind kind_;
  std::string class_name_;
  std::string name_;
  uint16_t object_id_;
  Window* owner_ = nullptr;
  Object* parent_ = nullptr;
  std::map<std::string, Value, std::less<>> props_;
};

}  // namespace qf::rt
