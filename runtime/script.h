// Compiled scripts: the context every script entry point receives, the entry contract (call depth,
// current class, ancestor script first, result and abort rules), and `Script`, the typed view a
// script body works through. Every runtime call a script makes goes through Script, which checks it
// and turns a failure into the documented runtime error.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/abi.h"
#include "runtime/runtime.h"
#include "runtime/services.h"

namespace qf::rt {

//! Runtime error numbers raised by scripts.
namespace error {
inline constexpr int null_object = 20502;
inline constexpr int array_bounds = 20503;
inline constexpr int null_index = 20508;
inline constexpr int item_read = 20525;
inline constexpr int no_parent = 20543;
inline constexpr int aborted = 25015;
}  // namespace error

//! Which kind of call site a trigger or dynamic call comes from; the trace line written when it
//! fails carries the site's code (tag_text).
enum class CallTag {
  plain,           //!< a trigger or call without arguments of its own ("11e8")
  with_arguments,  //!< a trigger or call that passes arguments ("1234")
  default_button,  //!< a key script clicking the default button ("1258")
  caller_event,    //!< an event triggered on the opener's control ("1290")
};
//! The code the trace line shows for a call site kind.
const char* tag_text(CallTag tag);

}  // namespace qf::rt

struct qf_script_context {
  qf::rt::Runtime* runtime = nullptr;
  qf::rt::Object* target = nullptr;  // the object the event belongs to
  uint16_t event = 0;
  qf::rt::EventArgs args;
  qf::rt::Value result;     // the event result
  bool has_return = false;  // the script set an explicit return value
  int call_depth = 0;
  const qf::rt::ClassDescriptor* current_class = nullptr;
  bool error_pending = false;
};

namespace qf::rt {

class Script;
using ScriptBody = void (*)(Script&);

//! The static data of a compiled class: its name, group, slot (-1 until assigned) and class table.
struct ClassInfo {
  struct ScriptDecl {
    uint16_t object;
    uint16_t event;
    qf_script_fn fn;
  };

  ClassInfo(const char* name, uint16_t group, std::initializer_list<uint16_t> object_ids,
            std::initializer_list<ScriptDecl> scripts);
  ClassInfo(const ClassInfo&) = delete;
  ClassInfo& operator=(const ClassInfo&) = delete;

  const char* name;
  uint16_t group;
  int16_t slot = -1;
  std::vector<qf_script_entry> script_array;   // entry 0 empty
  std::vector<qf_object_record> object_array;  // in id order
  qf_class_table table{};
};

//! The body of every class-table function: enter, hand out the table, assign the slot once,
//! record the class number at the slot, leave.
int class_table_function(qf_handle* handle, uint16_t class_number, const qf_class_table** out, ClassInfo& cls);

//! Runs one script under the entry contract. ancestor: the class whose script for the same event
//! runs first (nullptr = none). Returns 0 when the script aborted itself with 25015, else 1.
int run_script(qf_script_context* ctx, ClassInfo& cls, const char* ancestor, ScriptBody body);

//! Thrown inside a script body to stop it: aborted (25015 raised) or stopped on a pending error.
struct ScriptAbort {};
struct ScriptStop {};

class Script {
 public:
  explicit Script(qf_script_context* ctx) : ctx_(ctx) {}

  Runtime& rt() { return *ctx_->runtime; }
  qf_script_context& context() { return *ctx_; }
  //! The object the event belongs to.
  Object& self() { return *ctx_->target; }
  //! The window of the event's object.
  Window& window();
  //! The control's parent window (20543 when there is none).
  Window& parent_window();

  // --- arguments and result ------------------------------------------------------------------
  //! Event argument i (0-based) as a whole number; null when absent.
  Value arg(size_t i) const;
  const std::string& dwo_name() const { return ctx_->args.dwo_name; }
  const std::string& dwo_band() const { return ctx_->args.dwo_band; }
  void return_value(Value v);

  // --- objects and checks --------------------------------------------------------------------
  //! A control of this window by name; 20502 when there is none.
  Control& control(std::string_view name);
  DataWindowControl& dw(std::string_view name);
  //! p itself, or 20502 (the script stops unless the error is handled, then nullptr comes back).
  template <class T>
  T* not_null(T* p) {
    if (!p) raise(error::null_object);
    return p;
  }
  //! Element index (1-based) of an array; 20508 for a null index, 20503 outside the array.
  Value& at(std::vector<Value>& array, const Value& index);
  Value& at(std::vector<Value>& array, int64_t index);
  //! Raises a runtime error; returns only when the application handled it and asked to continue.
  void raise(int number);
  //! Aborts the script with 25015 unless an error is already pending.
  [[noreturn]] void abort();
  //! A system function that reported failure: abort.
  void check(bool ok) {
    if (!ok || ctx_->error_pending) abort();
  }

  // --- runtime services ------------------------------------------------------------------------
  Message& message() { return rt().message(); }
  Transaction& sqlca() { return rt().sqlca(); }
  int messagebox(std::string title, std::string text, Icon icon = Icon::Information, Buttons buttons = Buttons::Ok,
                 int default_button = 1);
  //! Closes a window (plain close, or with a close value).
  void close(Window& w);
  void close_with(Window& w, Argument value);
  //! Triggers an event of another object; a missing script is not a failure; a failing one
  //! writes the trace line (when on) and aborts this script.
  EventResult trigger(Object& target, uint16_t event, CallTag tag, EventArgs args = {});
  //! Calls a window function by name; a missing one or a failing one aborts this script.
  Value call(Window& w, std::string_view function, std::vector<Argument> args, CallTag tag);
  //! Reports a failed object call (negative status) and aborts.
  [[noreturn]] void call_failed(CallTag tag, int status);

 private:
  qf_script_context* ctx_;
};

}  // namespace qf::rt
