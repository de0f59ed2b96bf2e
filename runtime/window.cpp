// Windows: the control array in creation order, window functions, close state.
#include "runtime/window.h"

namespace qf::rt {

Window::Window(const std::string& class_name, const ClassDescriptor* cls, Window* opener)
    : Object(ObjectKind::Window, class_name, class_name, 32770), cls_(cls), opener_(opener) {
  set_owner(this);
}

Window::~Window() = default;

Control& Window::add_control(std::unique_ptr<Control> control, Object* parent) {
  control->set_owner(this);
  control->set_parent(parent ? parent : this);
  controls_.push_back(std::move(control));
  return *controls_.back();
}

Control* Window::find_control(std::string_view name) const {
  for (const auto& c : controls_)
    if (c->name() == name) return c.get();
  return nullptr;
}

Control* Window::find_control(uint16_t object_id) const {
  for (const auto& c : controls_)
    if (c->object_id() == object_id) return c.get();
  return nullptr;
}

void Window::destroy_controls() {
  // Scripts further up the stack may still hold a control of this window (a button whose clicked
  // script closed it): the objects stay alive until the window itself is released.
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) released_.push_back(std::move(*it));
  controls_.clear();
}

void Window::destroy_children(const Object& parent) {
  for (auto it = controls_.end(); it != controls_.begin();) {
    --it;
    if ((*it)->parent() != &parent) continue;
    released_.push_back(std::move(*it));
    it = controls_.erase(it);
  }
}

const WindowFunction* Window::function(std::string_view name) const {
  auto it = functions_.find(std::string(name));
  return it == functions_.end() ? nullptr : &it->second;
}

}  // namespace qf::rt
