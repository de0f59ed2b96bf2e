// `quarnfield run`: opens one dialog headless from a host test window, applies scripted user actions
// in order, and prints what happened as JSON Lines (one object per event).
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "app/command_line.h"

namespace qf::rt {
class Runtime;
class Window;
}  // namespace qf::rt

namespace qf::app {

struct RunOptions {
  std::string db;
  std::string window;
  std::optional<std::string> parm;
  std::optional<std::string> parm_json;  //!< --parm-json: an object parameter (app/parameters.h)
  std::optional<std::string> user;
  std::optional<std::string> userno;
  std::optional<std::string> commno;  //!< --commno: the current community (gs_commno)
  std::vector<int> answers;
  std::vector<std::optional<std::string>> folders;  //!< nullopt = cancel the browser
  bool plain_opener = false;
  bool trace = false;
  std::vector<std::string> actions;
  std::string module_path;  //!< the dialog module; "" = next to the program
  std::string screenshot;   //!< --screenshot: a PNG of the dialog as it looks after the actions ("" = none)
};

//! Watches the windows of a run without changing what it prints (the GUI's screenshot writer).
class RunObserver {
 public:
  virtual ~RunObserver() = default;
  //! The runtime of the run exists (before any window opens).
  virtual void started(rt::Runtime& /*rt*/) {}
  //! After the window's create script, before its open script.
  virtual void window_opened(rt::Window& /*window*/) {}
  //! After its close value is set, before its destroy script.
  virtual void window_closed(rt::Window& /*window*/) {}
  //! The dialog's modal run ended (the actions ran out or it closed).
  virtual void finished() {}
};

//! Parses the arguments after "run". Throws UsageError; sets help when --help was given.
RunOptions parse_run_options(const std::vector<std::string>& args, bool& help);
extern const char* const kRunUsage;

//! Runs the dialog; events go to out as JSON Lines, problems to err. Returns the exit status:
//! 0 when the run completed (whatever the dialog did), 1 when the database cannot be opened,
//! 2 for a bad command line (unknown window, action or control).
//! observer, when given, sees the windows open and close.
int run_dialog(const RunOptions& options, std::ostream& out, std::ostream& err, RunObserver* observer = nullptr);

//! The dialog module next to the running program.
std::string default_module_path();

}  // namespace qf::app
