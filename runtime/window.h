// A window: its controls in creation order, its opener, its window functions (callable by name), the
// instance variables its scripts keep, and its close state.
#pragma once

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "runtime/control.h"
#include "runtime/object.h"

namespace qf::rt {

class ClassDescriptor;

//! An argument of a window function or event: a value, an array of values, or an object.
struct Argument {
  Value value;
  std::vector<Value>* array = nullptr;
  //! Owned for structures handed over (a close value outlives its window); non-owning for controls.
  std::shared_ptr<Object> object;

  static Argument of(Value v) { return Argument{std::move(v), nullptr, nullptr}; }
  static Argument of_array(std::vector<Value>& a) { return Argument{{}, &a, nullptr}; }
  static Argument of_object(std::shared_ptr<Object> o) { return Argument{{}, nullptr, std::move(o)}; }
};

//! A window function implemented by the host (e.g. wf_setvalue, wf_setstatus).
using WindowFunction = std::function<Value(std::vector<Argument>& args)>;

class Window : public Object {
 public:
  Window(const std::string& class_name, const ClassDescriptor* cls, Window* opener);
  ~Window() override;

  Window* window() override { return this; }
  const ClassDescriptor* class_descriptor() const { return cls_; }
  //! The window that opened this one; may be null.
  Window* opener() const { return opener_; }

  //! Appends a control after the last one (the create script's order is the window's control array).
  Control& add_control(std::unique_ptr<Control> control, Object* parent = nullptr);
  //! The control of that name, or nullptr.
  Control* find_control(std::string_view name) const;
  //! The control with that object id, or nullptr.
  Control* find_control(uint16_t object_id) const;
  const std::vector<std::unique_ptr<Control>>& controls() const { return controls_; }
  //! Removes the controls from the window (in reverse creation order); they are freed with the window.
  void destroy_controls();
  //! Removes the controls whose parent is `parent` (a tab control's pages, a page's controls), in
  //! reverse creation order; like destroy_controls, they are freed with the window.
  void destroy_children(const Object& parent);

  void define_function(std::string name, WindowFunction fn) { functions_[std::move(name)] = std::move(fn); }
  const WindowFunction* function(std::string_view name) const;

  //! Instance variables of the window's scripts, one struct per window class, made on first use.
  template <class T>
  T& instance() {
    auto& slot = instance_[typeid(T)];
    if (!slot.has_value()) slot = std::make_shared<T>();
    return *std::any_cast<std::shared_ptr<T>&>(slot);
  }

  bool is_open() const { return open_; }
  void set_open(bool open) { open_ = open; }
  //! The value the window closed with; nullopt for a plain close.
  const std::optional<Argument>& close_value() const { return close_value_; }
  void set_close_value(std::optional<Argument> v) { close_value_ = std::move(v); }

 private:
  const ClassDescriptor* cls_;
  Window* opener_;
  std::vector<std::unique_ptr<Control>> controls_;
  std::vector<std::unique_ptr<Control>> released_;
  std::unordered_map<std::string, WindowFunction> functions_;
  std::unordered_map<std::type_index, std::any> instance_;
  bool open_ = false;
  std::optional<Argument> close_value_;
};

}  // namespace qf::rt
