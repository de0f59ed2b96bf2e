// Object properties and kind names.
#include "runtime/object.h"

#include "runtime/text.h"

namespace qf::rt {

const char* kind_name(ObjectKind kind) {
  switch (kind) {
    case ObjectKind::Window: return "window";
    case ObjectKind::Structure: return "structure";
    case ObjectKind::StaticText: return "statictext";
    case ObjectKind::SingleLineEdit: return "singlelineedit";
    case ObjectKind::CheckBox: return "checkbox";
    case ObjectKind::StaticHyperLink: return "statichyperlink";
    case ObjectKind::CommandButton: return "commandbutton";
    // Picture buttons and tab pages both report the kind name userobject.
    case ObjectKind::PictureButton: return "userobject";
    case ObjectKind::Tab: return "tab";
    case ObjectKind::TabPage: return "userobject";
    case ObjectKind::Rectangle: return "rectangle";
    case ObjectKind::Line: return "line";
    case ObjectKind::DataWindow: return "datawindow";
    case ObjectKind::DataStore: return "datastore";
  }
  // Reached only for a value outside the kinds listed in the switch.
  return "object";
}

Value Object::get(std::string_view property) const {
  // Both get and set key the map by text::lower of the name, so a property set under one spelling
  // is found under any spelling with the same lowered form.
  auto it = props_.find(text::lower(property));
  return it == props_.end() ? Value{} : it->second;
}

void Object::set(std::string_view property, Value value) {
  std::string key = text::lower(property);
  props_[key] = std::move(value);
  // Observers run after the new value is stored, and they receive the lowered key.
  if (on_property_changed) on_property_changed(*this, key);
}

bool Object::flag(std::string_view property, bool fallback) const {
  Value v = get(property);
  if (v.is_null()) return fallback;
  if (v.type() == Type::Boolean) return v.as_bool();
  // A number counts as true when it is nonzero. Text and other types give the fallback, just like
  // a property never set.
  if (v.is_numeric()) return v.to_double() != 0;
  return fallback;
}

}  // namespace qf::rt
