// The script entry contract and the checked operations scripts perform through Script.
#include "runtime/script.h"

#include <stdexcept>

#include "runtime/services.h"

namespace qf::rt {

// The text appears in call_failed's trace line; an unlisted tag gives the same text as plain.
const char* tag_text(CallTag tag) {
  switch (tag) {
    case CallTag::plain: return "11e8";
    case CallTag::with_arguments: return "1234";
    case CallTag::default_button: return "1258";
    case CallTag::caller_event: return "1290";
  }
  return "11e8";
}

ClassInfo::ClassInfo(const char* class_name, uint16_t class_group, std::initializer_list<uint16_t> object_ids,
                     std::initializer_list<ScriptDecl> scripts)
    : name(class_name), group(class_group) {
  // Entry 0 stays empty, so an object with no scripts has first equal to end.
  script_array.push_back(qf_script_entry{0, nullptr});  // entry 0 stays empty
  for (uint16_t id : object_ids) {
    auto first = static_cast<uint32_t>(script_array.size());
    // Each object's scripts end up contiguous, in declaration order. Scripts for an id missing
    // from object_ids are never stored.
    for (const ScriptDecl& s : scripts)
      if (s.object == id) script_array.push_back(qf_script_entry{s.event, s.fn});
    auto end = static_cast<uint32_t>(script_array.size());
    object_array.push_back(qf_object_record{id, end - first, first, end, 0});
  }
  // The table points into the two vectors filled above, which nothing here changes afterwards.
  table.scripts = script_array.data();
  table.objects = object_array.data();
  table.object_count = static_cast<uint32_t>(object_array.size());
}

int class_table_function(qf_handle* handle, uint16_t class_number, const qf_class_table** out, ClassInfo& cls) {
  // Entering first makes a slot failure in record_class count inside this pair, so leave reports
  // it as the return value.
  qf_runtime_enter(handle);
  *out = &cls.table;
  // A slot is taken once per ClassInfo and kept. Each handle asking later only records its own
  // class number there.
  if (cls.slot == -1) cls.slot = qf_runtime_new_class_slot(handle);
  qf_runtime_record_class(handle, cls.slot, class_number);
  return qf_runtime_leave(handle);
}

int run_script(qf_script_context* ctx, ClassInfo& cls, const char* ancestor, ScriptBody body) {
  Runtime& rt = *ctx->runtime;
  ++ctx->call_depth;
  const ClassDescriptor* saved_class = ctx->current_class;
  // The caller's class is saved and restored below, so nested scripts each see their own class.
  ctx->current_class = rt.descriptor_for_slot(cls.slot);
  int rc = 1;
  bool stopped = false;
  Script script(ctx);
  try {
    // An error left pending by an outer script stops this one before any code runs.
    if (ctx->error_pending) throw ScriptStop{};
    // The ancestor's script runs before the body; if it fails, this script aborts too.
    if (ancestor && !rt.run_ancestor_script(ctx, ancestor, ctx->event)) script.abort();
    body(script);
  } catch (const ScriptAbort&) {
    rc = 0;
    stopped = true;
  } catch (const ScriptStop&) {
    stopped = true;
  } catch (const std::exception&) {
    // A fault inside a runtime call that no check caught: the script cannot go on.
    try {
      // Any other exception becomes an abort, which raises the aborted error unless one is already
      // pending.
      script.abort();
    } catch (const ScriptAbort&) {
    }
    rc = 0;
    stopped = true;
  }
  // A stopped script yields null. Otherwise, if it never returned a value, message.returnvalue is
  // the result.
  if (stopped)
    ctx->result = Value{};
  else if (!ctx->has_return)
    ctx->result = Value(rt.message().returnvalue);
  ctx->current_class = saved_class;
  --ctx->call_depth;
  return rc;
}

Window& Script::window() {
  Window* w = ctx_->target ? ctx_->target->window() : nullptr;
  if (!w) {
    raise(error::no_parent);
    // If the handler lets the error continue, raise returns, and this stop still ends the script.
    throw ScriptStop{};
  }
  return *w;
}

Window& Script::parent_window() { return window(); }

// A missing argument reads as null.
Value Script::arg(size_t i) const { return i < ctx_->args.values.size() ? ctx_->args.values[i] : Value{}; }

void Script::return_value(Value v) {
  ctx_->result = std::move(v);
  ctx_->has_return = true;
}

Control& Script::control(std::string_view name) {
  Control* c = window().find_control(name);
  if (!c) {
    raise(error::null_object);
    throw ScriptStop{};  // handled-and-continue cannot produce a control to work on
  }
  return *c;
}

DataWindowControl& Script::dw(std::string_view name) {
  auto* c = dynamic_cast<DataWindowControl*>(&control(name));
  if (!c) {
    raise(error::null_object);
    throw ScriptStop{};
  }
  return *c;
}

Value& Script::at(std::vector<Value>& array, const Value& index) {
  if (index.is_null()) {
    raise(error::null_index);
    static thread_local Value scratch;
    scratch = Value{};
    return scratch;
  }
  // to_double truncates toward zero in the cast, so index 2.9 reads element 2.
  return at(array, static_cast<int64_t>(index.to_double()));
}

Value& Script::at(std::vector<Value>& array, int64_t index) {
  // Indexes are 1-based: index 1 is array[0]. Out of range, a handled error returns a fresh null
  // whose writes are lost.
  if (index < 1 || index > static_cast<int64_t>(array.size())) {
    raise(error::array_bounds);
    static thread_local Value scratch;  // handled and continued: the script reads a null
    scratch = Value{};
    return scratch;
  }
  return array[index - 1];
}

void Script::raise(int number) {
  // A handled error returns so the script goes on; an unhandled one marks the context and aborts.
  if (rt().raise_error(number)) return;
  ctx_->error_pending = true;
  throw ScriptAbort{};
}

void Script::abort() {
  // The aborted error is raised only when no error is pending, so one failure reports once.
  if (!ctx_->error_pending) {
    rt().raise_error(error::aborted);
    ctx_->error_pending = true;
  }
  throw ScriptAbort{};
}

int Script::messagebox(std::string title, std::string text, Icon icon, Buttons buttons, int default_button) {
  MessageBoxRequest req{std::move(title), std::move(text), icon, buttons, default_button};
  return rt().services().messagebox(req);
}

// A refusal by closequery is not passed back to the script.
void Script::close(Window& w) { rt().close_window(w, std::nullopt); }

void Script::close_with(Window& w, Argument value) { rt().close_window(w, std::move(value)); }

EventResult Script::trigger(Object& target, uint16_t event, CallTag tag, EventArgs args) {
  EventResult r = rt().trigger(target, event, std::move(args));
  // Only a script that ran and returned 0 counts as a failed call.
  if (r.had_script && r.rc == 0) call_failed(tag, -1);
  return r;
}

Value Script::call(Window& w, std::string_view function, std::vector<Argument> args, CallTag tag) {
  const WindowFunction* f = w.function(function);
  // call_failed always throws through abort, so a missing function never reaches the call below.
  if (!f) call_failed(tag, -1);
  try {
    return (*f)(args);
  } catch (const std::exception&) {
    call_failed(tag, -1);
  }
}

void Script::call_failed(CallTag tag, int status) {
  // The line is written only while trace is on; the abort happens either way.
  rt().trace(31, std::string("*** WE HAVE A PROBLEM HERE. Error = ") + tag_text(tag) + " ***", status);
  abort();
}

}  // namespace qf::rt
