// w_modify: the class table (one script, ue_setautocolumn) and the window with its list.
#include "host/w_modify.h"

#include <memory>
#include <string>

#include "host/host.h"
#include "runtime/class_decl.h"
#include "runtime/control.h"
#include "runtime/script.h"

namespace qf::host {

namespace {

// Control number of "caller": the class table lists it after the window's 32770, and make_w_modify
// creates the control under it.
constexpr uint16_t kCallerId = 32771;

void setautocolumn_script(rt::Script& s) {
  auto* caller = dynamic_cast<rt::DataWindowControl*>(s.window().find_control("caller"));
  if (!caller) return;
  rt::DataWindow& dw = caller->dw();
  // The first argument is the row just inserted; it arrives as a number and is cut to an integer.
  const int64_t row = static_cast<int64_t>(s.arg(0).to_double());
  // Lists without an inputman column are left alone; the others get the signed-in user's name from
  // the globals.
  if (dw.column_number("inputman") > 0) dw.setitem(row, "inputman", globals().gs_username);
}

#define W_MODIFY_SCRIPTS(X) X(w_modify, 32770, kUeSetAutoColumn, nullptr, &setautocolumn_script)

}  // namespace

QF_BUILTIN_CLASS(w_modify, (32770, kCallerId), W_MODIFY_SCRIPTS)

rt::Window* make_w_modify(rt::Runtime& rt, std::string_view list, rt::Window* opener) {
  // Tested before the window is created, so an unknown list name leaves no empty window behind.
  if (!rt::DataObjectRegistry::instance().find(list)) return nullptr;
  rt::Window& w = rt.create_host_window("w_modify", opener);
  w.set("title", "人员信息录入");
  w.set("width", 3600);
  w.set("height", 2200);
  auto control = rt.make_control(rt::ObjectKind::DataWindow, "datawindow", "caller", kCallerId);
  auto& caller = static_cast<rt::DataWindowControl&>(*control);
  caller.set_dataobject(list);
  caller.dw().settransobject(&rt.sqlca());
  w.add_control(std::move(control));
  return &w;
}

}  // namespace qf::host
