// Control creation for create scripts.
#include "frame/controls.h"

namespace qf::frame {

// Pairs are applied with Object::set in list order, so if a key appears twice the later value
// wins.
void set_properties(rt::Object& o, const std::vector<std::pair<std::string, rt::Value>>& properties) {
  for (const auto& [key, value] : properties) o.set(key, value);
}

void create_controls(rt::Script& s, const std::vector<ControlDecl>& controls) {
  rt::Window& w = s.window();
  for (const ControlDecl& d : controls) {
    auto control = s.rt().make_control(d.kind, d.class_name, d.name, d.id);
    set_properties(*control, d.properties);
    // The parent is looked up among the controls already added, so a tab page named here has to
    // come before its controls in the list.
    rt::Object* parent = d.parent.empty() ? nullptr : w.find_control(d.parent);
    rt::Control& c = w.add_control(std::move(control), parent);
    // The declared dataobject property only becomes a binding here, after the control is on the
    // window; a null value leaves the DataWindow without an object.
    if (auto* dwc = dynamic_cast<rt::DataWindowControl*>(&c)) {
      rt::Value object = c.get("dataobject");
      if (!object.is_null()) dwc->set_dataobject(object.str());
    }
  }
}

void destroy_controls(rt::Script& s) { s.window().destroy_controls(); }

}  // namespace qf::frame
