// `quarnfield gui`: database on first start, the runtime with the Qt services, the main window.
#include "app/gui/gui_command.h"

#include <CLI/CLI.hpp>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <limits>

#include <QApplication>

#include "app/db_command.h"
#include "app/gui/gui_main_window.h"
#include "host/demo_data.h"
#include "host/host.h"
#include "host/parameter_globals.h"
#include "runtime/db/connection.h"
#include "ui/qt/appearance.h"
#include "ui/qt/qt_services.h"

namespace qf::app {

// Printed on out for --help, and after the message on err for a usage error.
const char* const kGuiUsage =
    "usage: quarnfield gui [--db PATH] [--demo N]\n"
    "\n"
    "Opens the demo host's main window: choose a dialog, type its parameter, open it and see what\n"
    "it hands back. Without --db it uses ./demo.db when that exists, else\n"
    "~/.local/share/quarnfield/demo.db, which it creates on first start with N demo persons\n"
    "(default 3000).\n";

namespace {

// Persons seeded when gui creates a new SQLite file and no --demo is given.
constexpr int64_t kDefaultDemoPersons = 3000;

// QApplication keeps argc and argv for its whole life.
int g_argc = 1;
// argv stays at static storage with a terminating nullptr and argc 1, since QApplication keeps
// both for its whole life.
char g_program[] = "quarnfield";
char* g_argv[] = {g_program, nullptr};

}  // namespace

// ./demo.db wins when it exists. Otherwise the base is XDG_DATA_HOME, then HOME/.local/share, then
// the current directory; an empty variable counts as unset. For example, with only HOME set, the
// result is HOME/.local/share/quarnfield/demo.db.
std::string default_demo_db() {
  std::error_code ec;
  if (std::filesystem::exists("demo.db", ec)) return "demo.db";
  std::filesystem::path base;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    base = xdg;
  else if (const char* home = std::getenv("HOME"); home && *home)
    base = std::filesystem::path(home) / ".local" / "share";
  else
    base = ".";
  return (base / "quarnfield" / "demo.db").string();
}

int gui_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::string db;
  int64_t persons = kDefaultDemoPersons;
  bool help = false;
  try {
    std::unique_ptr<CLI::App> app = make_parser(help);
    std::string demo;
    app->add_option("--db", db);
    app->add_option("--demo", demo);
    parse_command_line(*app, args);
    if (app->count("--demo"))
      persons = whole_number(demo, 0, std::numeric_limits<int64_t>::max(), "--demo takes a number of persons");
  } catch (const UsageError& e) {
    err << "quarnfield gui: " << e.what() << "\n" << kGuiUsage;
    return 2;
  }
  if (help) {
    out << kGuiUsage;
    return 0;
  }
  if (db.empty()) db = default_demo_db();

  std::error_code ec;
  // A server database is made with `quarnfield db init --db URL`, never here.
  if (!rt::db::is_server_location(db) && !std::filesystem::exists(db, ec)) {
    try {
      const std::filesystem::path parent = std::filesystem::path(db).parent_path();
      // The data directory may not exist yet on first start.
      if (!parent.empty()) std::filesystem::create_directories(parent);
      auto conn = rt::db::open(db);
      host::init_database(*conn, persons);
      out << "created " << db << " with " << persons << " demo persons" << std::endl;
    } catch (const std::exception& e) {
      // A half-made file is removed, so the next start tries to create the database again instead
      // of opening it.
      std::filesystem::remove(db, ec);
      err << "quarnfield gui: cannot create the database " << db << ": " << e.what() << "\n";
      return 1;
    }
  }
  std::unique_ptr<rt::db::Connection> connection;
  try {
    connection = rt::db::open(db);
  } catch (const std::exception& e) {
    err << "quarnfield gui: cannot open database: " << e.what() << "\n";
    return 1;
  }

  try {
    // The check queries the database and can throw, so its failure is reported like an open
    // failure.
    if (const std::string message = not_set_up_message(*connection, db); !message.empty()) {
      err << "quarnfield gui: " << message << "\n";
      return 1;
    }
  } catch (const std::exception& e) {
    err << "quarnfield gui: cannot open database: " << e.what() << "\n";
    return 1;
  }

  // The QApplication must exist before ui::init and before any widget is made.
  QApplication app(g_argc, g_argv);
  ui::init();
  ui::QtServices services;
  rt::Runtime rt(services);
  services.attach(rt);
  rt.sqlca().attach(std::move(connection));
  host::install(rt);
  // The gs_ parameters come from ts_globalparm, as on every start of the application.
  if (!host::load_parameter_globals(rt.sqlca()))
    err << "quarnfield gui: cannot read the global parameters (ts_globalparm); they stay empty\n";
  try {
    rt.load_module(default_module_path());
  } catch (const std::exception& e) {
    err << "quarnfield gui: " << e.what() << "\n";
    return 1;
  }
  MainWindow window(rt, services, QString::fromStdString(db));
  window.show();
  // The event loop's return value is the command's exit status.
  return app.exec();
}

}  // namespace qf::app
