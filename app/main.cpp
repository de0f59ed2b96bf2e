// quarnfield: the demo host of the dialog library. Commands: db (database set-up), run (drive a
// dialog headless and print what it did as JSON Lines) and gui (the desktop demo host).
#include <iostream>
#include <string>
#include <vector>

#include "app/db_command.h"
#include "app/run_command.h"
#ifdef QF_WITH_GUI
#include "app/gui/gui_command.h"
#endif

namespace {

// Printed to stderr with exit status 2 when no command is given or it is unknown, and to stdout
// with status 0 for help.
const char* const kUsage =
    "usage: quarnfield COMMAND [ARGS]\n"
    "\n"
    "Commands:\n"
    "  db init   create the community database, optionally with demo data\n"
    "  run       open a dialog headless, apply scripted actions, print its events as JSON Lines\n"
    "  gui       open the demo host's main window (Qt desktop front end)\n"
    "\n"
    "Run 'quarnfield COMMAND --help' for a command's options.\n";

}  // namespace

int main(int argc, char** argv) {
  // Skips the program name; the command is taken off next so each command sees only its own
  // arguments.
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) {
    std::cerr << kUsage;
    return 2;
  }
  const std::string command = args[0];
  args.erase(args.begin());
  if (command == "--help" || command == "-h" || command == "help") {
    std::cout << kUsage;
    return 0;
  }
  if (command == "db") return qf::app::db_command(args, std::cout, std::cerr);
  if (command == "run") {
    bool help = false;
    qf::app::RunOptions options;
    try {
      // A UsageError exits with status 2 before --help is looked at, so a bad option wins over
      // help.
      options = qf::app::parse_run_options(args, help);
    } catch (const qf::app::UsageError& e) {
      std::cerr << "quarnfield run: " << e.what() << "\n";
      return 2;
    }
    if (help) {
      std::cout << qf::app::kRunUsage;
      return 0;
    }
    // A non-empty --screenshot sends run down the desktop path; a build without it refuses with
    // status 2 instead of running headless.
    if (!options.screenshot.empty()) {
#ifdef QF_WITH_GUI
      return qf::app::run_with_screenshot(options, std::cout, std::cerr);
#else
      std::cerr << "quarnfield run: --screenshot needs the desktop front end (built without it)\n";
      return 2;
#endif
    }
    return qf::app::run_dialog(options, std::cout, std::cerr);
  }
  if (command == "gui") {
#ifdef QF_WITH_GUI
    return qf::app::gui_command(args, std::cout, std::cerr);
#else
    std::cerr << "quarnfield gui: this program was built without the desktop front end\n";
    return 2;
#endif
  }
  // The usage text follows the error so the valid commands are listed.
  std::cerr << "quarnfield: unknown command '" << command << "'\n" << kUsage;
  return 2;
}
