// The host's ancestor classes: w_response (every picker's ancestor) and uo_button (the picture button
// of every dialog). Their tables are registered with the runtime as built-in classes; the dialogs'
// scripts run these first, through the same entry contract as the module's own scripts.
#include "host/code_tables.h"
#include "host/d_ds_partymember_f.h"
#include "host/d_ds_volunteer_f.h"
#include "host/d_partymember_select.h"
#include "host/dddw_pe_orgname.h"
#include "host/host.h"
#include "host/w_datasynchro.h"
#include "host/w_modify.h"
#include "runtime/class_decl.h"
#include "runtime/script.h"

namespace qf::host {
namespace {

// A response window is modal and centred on its opener; it shows itself when opened and hides when destroyed.
void response_create(rt::Script& s) {
  s.window().set("windowtype", "response");
  s.window().set("center", true);
}
void response_open(rt::Script& s) { s.window().set("visible", true); }
void response_destroy(rt::Script& s) { s.window().set("visible", false); }

#define W_RESPONSE_SCRIPTS(X)                                          \
  X(w_response, 32770, rt::event::create, nullptr, &response_create)   \
  X(w_response, 32770, rt::event::destroy, nullptr, &response_destroy) \
  X(w_response, 32770, rt::event::open, nullptr, &response_open)
QF_BUILTIN_CLASS(w_response, (32770), W_RESPONSE_SCRIPTS)

// uo_button has no event scripts of its own; its behaviour is its properties (picture, tip, enabled).
#define UO_BUTTON_SCRIPTS(X)
QF_BUILTIN_CLASS(uo_button, (32770), UO_BUTTON_SCRIPTS)

}  // namespace

void install(rt::Runtime& rt) {
  globals() = Globals{};
  register_code_table_objects();
  rt.register_builtin_class("w_response", &w_response_table);
  rt.register_builtin_class("uo_button", &uo_button_table);
  rt.register_builtin_class("w_datasynchro", &w_datasynchro_table);
  rt.register_builtin_class("w_modify", &w_modify_table);
  // The party and person-list objects the multi-select dialogs work with.
  for (rt::DataObjectDef (*make)() :
       {&make_dddw_pe_orgname, &make_d_partymember_select, &make_d_ds_volunteer_f, &make_d_ds_partymember_f})
    rt::DataObjectRegistry::instance().add(make());
  rt::Window& main = rt.create_host_window("w_main", nullptr);
  main.set("title", "Quarnfield");
  main.define_function("wf_setstatus", [&rt](std::vector<rt::Argument>& args) {
    rt.services().status_text(args.empty() ? std::string() : args[0].value.to_text());
    return rt::Value(int64_t{1});
  });
  globals().w_main = &main;
}

}  // namespace qf::host
