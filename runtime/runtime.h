// The runtime handle: the state of the running application. It loads the dialog module, keeps the
// class-slot table and descriptor cache, opens and closes windows, dispatches every event through
// the class table of the window's class, holds `sqlca` and `message`, and reports errors and trace
// lines through its services.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/abi.h"
#include "runtime/transaction.h"
#include "runtime/window.h"

struct qf_handle {
  qf::rt::Runtime* runtime;
};

namespace qf::rt {

class Services;

//! A class as the runtime knows it: its number under this handle and the table its module gave.
class ClassDescriptor {
 public:
  ClassDescriptor(std::string name, uint16_t number, const qf_class_table* table)
      : name_(std::move(name)), number_(number), table_(table) {}
  const std::string& name() const { return name_; }
  uint16_t number() const { return number_; }
  const qf_class_table* table() const { return table_; }
  //! The script for (object id, event), or nullptr when the class has none.
  qf_script_fn find_script(uint16_t object_id, uint16_t event) const;

 private:
  std::string name_;
  uint16_t number_;
  const qf_class_table* table_;
};

//! The global `message` object through which parameters and close values pass.
struct Message {
  std::string stringparm;
  double doubleparm = 0;
  std::shared_ptr<Object> powerobjectparm;
  int64_t returnvalue = 0;
  void clear() { *this = Message{}; }
};

//! Arguments of an event: values in the order the event declares them, and for DataWindow mouse
//! events the object hit (`dwo`).
struct EventArgs {
  std::vector<Value> values;
  std::string dwo_name = "datawindow";
  std::string dwo_band = "detail";
};

//! What triggering an event did.
struct EventResult {
  bool had_script = false;  //!< false: the target has no script for the event (not a failure)
  int rc = 1;               //!< the entry point's answer: 0 = aborted
  Value value;              //!< the event result (null when the script stopped early)
};

class Runtime {
 public:
  explicit Runtime(Services& services);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  static Runtime& from(qf_handle* handle) { return *handle->runtime; }
  qf_handle* handle() { return &handle_; }

  // --- classes ------------------------------------------------------------------------------
  //! Loads a dialog module with dlopen. Throws std::runtime_error with dlerror's text.
  void load_module(const std::string& path);
  //! Registers a class whose table function the application itself provides (the host's classes).
  void register_builtin_class(const std::string& name, qf_class_table_fn fn);
  //! The class of that name: asks its table function on first use (module export
  //! `_getVtableInfo_<name>` or a built-in). nullptr when no such class exists.
  const ClassDescriptor* find_class(std::string_view name);
  int16_t new_class_slot();
  void record_class(int16_t slot, uint16_t class_number);
  //! The descriptor for a class slot: the cache when it holds a valid entry, else the slot table.
  const ClassDescriptor* descriptor_for_slot(int16_t slot);
  //! The class number recorded at a slot, or -1.
  int class_number_at(int16_t slot) const;

  // --- windows ------------------------------------------------------------------------------
  //! Opens a window of that class: the parameter goes into `message`, then create and open run.
  //! Returns nullptr when the class is unknown. The window may already be closed on return.
  Window* open_window(std::string_view class_name, std::optional<Argument> parm, Window* opener);
  //! Opens a window and runs it modally; returns its close value (nullopt for a plain close).
  std::optional<Argument> open_modal(std::string_view class_name, std::optional<Argument> parm, Window* opener);
  //! Asks the window to close: closequery may refuse (then false). Sets the close value, reports the
  //! close, runs destroy. A window is released once no script runs any more.
  bool close_window(Window& window, std::optional<Argument> value);
  //! Creates a window that exists only in the application (a host window without scripts).
  Window& create_host_window(const std::string& class_name, Window* opener);
  const std::vector<std::unique_ptr<Window>>& windows() const { return windows_; }

  //! Makes a control of a kind by its class name ("uo_button", "datawindow", ...).
  std::unique_ptr<Control> make_control(ObjectKind kind, const std::string& class_name, const std::string& name,
                                        uint16_t object_id);

  // --- events -------------------------------------------------------------------------------
  //! Runs the script of target's class for the event (the window's table for its controls; the
  //! control's own class when the window has none). No script: had_script false.
  EventResult trigger(Object& target, uint16_t event, EventArgs args = {});
  //! Runs an ancestor class's script for the window or control of ctx (object 32770 of the ancestor).
  //! Returns false when it failed; true when it ran or there is none.
  bool run_ancestor_script(qf_script_context* ctx, std::string_view ancestor_class, uint16_t event);
  int call_depth() const { return depth_; }

  // --- services -----------------------------------------------------------------------------
  Services& services() { return services_; }
  Transaction& sqlca() { return sqlca_; }
  Message& message() { return message_; }

  //! Raises a runtime error through the error service; true when the application handled it and
  //! asks the script to continue.
  bool raise_error(int number);
  //! Decides whether raised errors are handled-and-continue (default: not handled).
  void set_error_handler(std::function<bool(int number)> handler) { error_handler_ = std::move(handler); }
  bool trace_enabled() const { return trace_; }
  void set_trace(bool on) { trace_ = on; }
  //! Writes a line to a trace channel (the scripts use channel 31).
  void trace(int channel, const std::string& text, int status);

  // internal: entered/left by class-table functions and scripts
  //! Always 0.
  int enter();
  //! 0 when nothing went wrong since the matching enter (a class recorded at no slot counts);
  //! -1 otherwise, and for a leave without an enter.
  int leave();

 private:
  void release_closed_windows();

  qf_handle handle_{this};
  Services& services_;
  Transaction sqlca_;
  Message message_;
  void* module_ = nullptr;
  std::map<std::string, qf_class_table_fn, std::less<>> builtins_;
  std::map<std::string, std::unique_ptr<ClassDescriptor>, std::less<>> classes_;
  std::map<uint16_t, const ClassDescriptor*> by_number_;
  std::vector<int> slot_table_;                           // slot -> class number (-1 = none)
  std::vector<const ClassDescriptor*> descriptor_cache_;  // slot -> descriptor (nullptr = not cached)
  uint16_t next_class_number_ = 1;
  std::vector<std::unique_ptr<Window>> windows_;
  std::vector<std::unique_ptr<Window>> closed_;
  // Counts one script frame (an event, an open, a close) for its lifetime; when the outermost one
  // ends, also by an exception from a service or a script, the closed windows are released.
  class ScriptScope {
   public:
    explicit ScriptScope(Runtime& rt) : rt_(rt) { ++rt_.depth_; }
    ~ScriptScope() { rt_.end_script(); }
    ScriptScope(const ScriptScope&) = delete;
    ScriptScope& operator=(const ScriptScope&) = delete;

   private:
    Runtime& rt_;
  };
  void end_script();

  int depth_ = 0;
  int entered_ = 0;
  int faults_inside_ = 0;  // faults since the outermost enter
  bool trace_ = false;
  std::function<bool(int)> error_handler_;
};

}  // namespace qf::rt
