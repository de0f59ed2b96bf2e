// Control creation for create scripts, from a window's declared list of controls.
#include "runtime/control_decl.h"

#include "runtime/control.h"
#include "runtime/window.h"

namespace qf::rt {

void set_properties(Object& o, const std::vector<std::pair<std::string, Value>>& properties) {
  for (const auto& [key, value] : properties) o.set(key, value);
}

void create_controls(Script& s, const std::vector<ControlDecl>& controls) {
  Window& w = s.window();
  for (const ControlDecl& d : controls) {
    // Every declared property is set before the control is added, and a tab-page parent is looked
    // up by name, so it must be declared earlier in the list.
    auto control = s.rt().make_control(d.kind, d.class_name, d.name, d.id);
    set_properties(*control, d.properties);
    Object* parent = d.parent.empty() ? nullptr : w.find_control(d.parent);
    Control& c = w.add_control(std::move(control), parent);
    if (auto* dwc = dynamic_cast<DataWindowControl*>(&c)) {
      // The data object is read back from the dataobject property just set, so it is applied only
      // after all the properties are in place.
      Value object = c.get("dataobject");
      if (!object.is_null()) dwc->set_dataobject(object.str());
    }
  }
}

void destroy_controls(Script& s) { s.window().destroy_controls(); }

}  // namespace qf::rt
