// The runtime handle: class loading and slots, window lifetime, event dispatch through class tables,
// errors and trace.
#include "runtime/runtime.h"

#include <dlfcn.h>

#include <atomic>
#include <stdexcept>

#include "runtime/script.h"
#include "runtime/services.h"

namespace qf::rt {

namespace {
// Class slots are unique in the process: one module class keeps its slot across handles.
std::atomic<int16_t> g_next_slot{0};
// The object id under which a class table lists the class's own scripts. trigger and
// run_ancestor_script look it up when a control's window has no script for the event.
constexpr uint16_t kSelfObject = 32770;
}  // namespace

qf_script_fn ClassDescriptor::find_script(uint16_t object_id, uint16_t event) const {
  // A class without a table or object list has no scripts.
  if (!table_ || !table_->objects) return nullptr;
  for (uint32_t i = 0; i < table_->object_count; ++i) {
    const qf_object_record& rec = table_->objects[i];
    // This is a linear scan. The first record with a matching id decides: only its [first, end)
    // range is searched, and a miss there returns nullptr without looking at later records.
    if (rec.object_id != object_id) continue;
    for (uint32_t s = rec.first; s < rec.end; ++s)
      if (table_->scripts[s].event == event) return table_->scripts[s].fn;
    return nullptr;
  }
  return nullptr;
}

Runtime::Runtime(Services& services) : services_(services) {}

Runtime::~Runtime() {
  // Windows first: their DataWindows may refer to sqlca.
  closed_.clear();
  windows_.clear();
  // The module stays loaded for the life of the process: its classes keep their slots, and data
  // objects it registered refer to its code.
}

void Runtime::load_module(const std::string& path) {
  // RTLD_NODELETE keeps the code mapped even if the handle were closed. A second load replaces
  // module_, so later class look-ups search only the newest module.
  void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (!h) throw std::runtime_error(std::string("cannot load dialog module: ") + dlerror());
  module_ = h;
}

void Runtime::register_builtin_class(const std::string& name, qf_class_table_fn fn) { builtins_[name] = fn; }

const ClassDescriptor* Runtime::find_class(std::string_view name) {
  // Cached misses are stored as nullptr and returned here too, so a missing class is asked for
  // only once.
  if (auto it = classes_.find(name); it != classes_.end()) return it->second.get();
  qf_class_table_fn fn = nullptr;
  // A built-in of the same name wins over a module export.
  if (auto it = builtins_.find(name); it != builtins_.end()) {
    fn = it->second;
  } else if (module_) {
    std::string symbol = "_getVtableInfo_" + std::string(name);
    fn = reinterpret_cast<qf_class_table_fn>(dlsym(module_, symbol.c_str()));
  }
  if (!fn) {
    classes_.emplace(std::string(name), nullptr);  // remember the miss: controls ask again and again
    return nullptr;
  }
  // The number is used up even if the table function then fails. After one failure, the next class
  // gets number 3 rather than 2.
  uint16_t number = next_class_number_++;
  const qf_class_table* table = nullptr;
  // A nonzero answer counts as a miss, as does a missing table. Such an answer can be the -1 from
  // leave after a slot could not be recorded.
  if (fn(handle(), number, &table) != 0 || !table) {
    classes_.emplace(std::string(name), nullptr);
    return nullptr;
  }
  auto desc = std::make_unique<ClassDescriptor>(std::string(name), number, table);
  const ClassDescriptor* p = desc.get();
  // by_number_ lets descriptor_for_slot go from a slot's recorded class number back to this
  // descriptor.
  by_number_[number] = p;
  classes_[std::string(name)] = std::move(desc);
  return p;
}

// The counter is process-wide and atomic, so slots are never reused across Runtime instances.
int16_t Runtime::new_class_slot() { return g_next_slot++; }

void Runtime::record_class(int16_t slot, uint16_t class_number) {
  if (slot < 0) {
    ++faults_inside_;  // no slot to record at: the class-table function's leave reports it
    return;
  }
  if (static_cast<size_t>(slot) >= slot_table_.size()) {
    // Growing fills the new slots with -1 and nullptr, so slots skipped in between read as empty.
    slot_table_.resize(slot + 1, -1);
    descriptor_cache_.resize(slot + 1, nullptr);
  }
  slot_table_[slot] = class_number;
  descriptor_cache_[slot] = nullptr;  // the next script look-up asks again
}

int Runtime::class_number_at(int16_t slot) const {
  if (slot < 0 || static_cast<size_t>(slot) >= slot_table_.size()) return -1;
  return slot_table_[slot];
}

const ClassDescriptor* Runtime::descriptor_for_slot(int16_t slot) {
  if (slot < 0 || static_cast<size_t>(slot) >= slot_table_.size()) return nullptr;
  // Only hits are cached; a slot whose number has no descriptor is looked up again on each call.
  if (const ClassDescriptor* cached = descriptor_cache_[slot]) return cached;
  auto it = by_number_.find(static_cast<uint16_t>(slot_table_[slot]));
  const ClassDescriptor* d = it == by_number_.end() ? nullptr : it->second;
  descriptor_cache_[slot] = d;
  return d;
}

std::unique_ptr<Control> Runtime::make_control(ObjectKind kind, const std::string& class_name, const std::string& name,
                                               uint16_t object_id) {
  // DataWindows and DataStores share one control class, which needs the runtime; every other kind
  // gets a plain Control.
  if (kind == ObjectKind::DataWindow || kind == ObjectKind::DataStore)
    return std::make_unique<DataWindowControl>(*this, kind, class_name, name, object_id);
  return std::make_unique<Control>(kind, class_name, name, object_id);
}

namespace {
void put_into_message(Message& m, const Argument& a) {
  // Only one field is set, checked in this order: object, then numeric value, then text.
  if (a.object) {
    m.powerobjectparm = a.object;
  } else if (a.value.is_numeric()) {
    m.doubleparm = a.value.to_double();
  } else {
    m.stringparm = a.value.to_text();
  }
}
}  // namespace

Window* Runtime::open_window(std::string_view class_name, std::optional<Argument> parm, Window* opener) {
  const ClassDescriptor* cls = find_class(class_name);
  if (!cls) return nullptr;
  windows_.push_back(std::make_unique<Window>(std::string(class_name), cls, opener));
  Window* w = windows_.back().get();
  // The message is cleared on every open, so no earlier parameter or return value reaches the new
  // window's scripts.
  message_.clear();
  if (parm) put_into_message(message_, *parm);
  w->set_open(true);
  ScriptScope scope(*this);  // keeps the window alive while its first scripts run
  trigger(*w, event::create);
  services_.window_opened(*w);
  // If the create script or the services closed the window, open does not run; the window is still
  // returned.
  if (w->is_open()) trigger(*w, event::open);
  return w;
}

std::optional<Argument> Runtime::open_modal(std::string_view class_name, std::optional<Argument> parm, Window* opener) {
  ScriptScope scope(*this);
  std::optional<Argument> result;
  if (Window* w = open_window(class_name, std::move(parm), opener)) {
    // The window may already be closed after open_window. It still stays readable here because
    // this scope holds the depth above 0, so it sits in closed_ rather than being freed.
    if (w->is_open()) services_.run_modal(*w);
    result = w->close_value();
  }
  return result;
}

Window& Runtime::create_host_window(const std::string& class_name, Window* opener) {
  // find_class may give nullptr here; the window is made anyway, and no create or open event runs.
  windows_.push_back(std::make_unique<Window>(class_name, find_class(class_name), opener));
  Window& w = *windows_.back();
  w.set_open(true);
  return w;
}

bool Runtime::close_window(Window& w, std::optional<Argument> value) {
  if (!w.is_open()) return true;
  ScriptScope scope(*this);
  EventResult q = trigger(w, event::closequery);
  // A refusal needs a script that returned a nonzero number; no script, a null result or 0 lets
  // the close go on.
  if (q.had_script && q.value.is_numeric() && q.value.to_double() != 0) return false;
  w.set_open(false);
  // The close value also goes into message before destroy runs, so the destroy script can read it.
  if (value) put_into_message(message_, *value);
  w.set_close_value(std::move(value));
  services_.window_closed(w);
  trigger(w, event::destroy);
  for (auto it = windows_.begin(); it != windows_.end(); ++it) {
    if (it->get() == &w) {
      // The window is moved to closed_ rather than freed, because frames further up may still hold
      // references to it.
      closed_.push_back(std::move(*it));
      windows_.erase(it);
      break;
    }
  }
  return true;
}

void Runtime::end_script() {
  // Only the outermost frame's end releases closed windows.
  if (--depth_ == 0) release_closed_windows();
}

void Runtime::release_closed_windows() {
  // Only at depth 0: no script frame can still refer to a closed window or its controls.
  closed_.clear();
}

EventResult Runtime::trigger(Object& target, uint16_t ev, EventArgs args) {
  Window* w = target.window();
  const ClassDescriptor* cls = w ? w->class_descriptor() : nullptr;
  // The window's class table is asked first, under the target's own object id.
  qf_script_fn fn = cls ? cls->find_script(target.object_id(), ev) : nullptr;
  // The window itself never falls back; only its controls look at their own class.
  if (!fn && w != &target) {
    // A user-object control without a script of the window's own runs its class's script.
    if (const ClassDescriptor* own = find_class(target.class_name())) fn = own->find_script(kSelfObject, ev);
  }
  EventResult r;
  if (!fn) return r;
  qf_script_context ctx;
  ctx.runtime = this;
  ctx.target = &target;
  ctx.event = ev;
  ctx.args = std::move(args);
  ScriptScope scope(*this);
  r.had_script = true;
  // rc comes straight from the script entry; the result is moved out of the context afterwards.
  r.rc = fn(&ctx, nullptr);
  r.value = std::move(ctx.result);
  return r;
}

bool Runtime::run_ancestor_script(qf_script_context* ctx, std::string_view ancestor_class, uint16_t ev) {
  const ClassDescriptor* anc = find_class(ancestor_class);
  qf_script_fn fn = anc ? anc->find_script(kSelfObject, ev) : nullptr;
  if (!fn) return true;
  qf_script_context sub;
  sub.runtime = this;
  sub.target = ctx->target;
  sub.event = ev;
  // The ancestor gets a copy of the arguments and its own context, so the caller's result and
  // has_return are untouched.
  sub.args = ctx->args;
  sub.call_depth = ctx->call_depth;
  ScriptScope scope(*this);
  const int rc = fn(&sub, nullptr);
  // Failure means the ancestor returned 0 or left an error pending in its sub-context.
  return rc != 0 && !sub.error_pending;
}

bool Runtime::raise_error(int number) {
  services_.runtime_error(number);
  // The error service is always told first; without a handler the error counts as not handled.
  return error_handler_ ? error_handler_(number) : false;
}

void Runtime::trace(int /*channel*/, const std::string& text, int status) {
  // The channel is ignored; lines are written only while trace is on.
  if (trace_) services_.trace(text, status);
}

int Runtime::enter() {
  ++entered_;
  return 0;
}

int Runtime::leave() {
  if (entered_ == 0) return -1;  // left without entering
  --entered_;
  if (faults_inside_ == 0) return 0;
  // With enter, enter, a fault, leave, leave, both leaves return -1, and only the outer one resets
  // the count.
  if (entered_ == 0) faults_inside_ = 0;  // reported once, by the outermost leave
  return -1;
}

}  // namespace qf::rt

// --- the C services a class-table function calls ------------------------------------------------

extern "C" {

// A null handle gives -1 from each service.
int qf_runtime_enter(qf_handle* handle) { return handle ? handle->runtime->enter() : -1; }
int qf_runtime_leave(qf_handle* handle) { return handle ? handle->runtime->leave() : -1; }
// A null handle gives -1 here, which record_class then counts as a fault.
int16_t qf_runtime_new_class_slot(qf_handle* handle) { return handle ? handle->runtime->new_class_slot() : -1; }
void qf_runtime_record_class(qf_handle* handle, int16_t slot, uint16_t class_number) {
  if (handle) handle->runtime->record_class(slot, class_number);
}

}  // extern "C"
