// `quarnfield run`: option parsing, the host test window, and the modal driver that feeds actions.
#include "app/run_command.h"

#include <unistd.h>

#include <filesystem>
#include <iostream>

#include "app/actions.h"
#include "app/headless_services.h"
#include "host/host.h"
#include "runtime/db/connection.h"

namespace qf::app {

const char* const kRunUsage =
    "usage: quarnfield run --db PATH WINDOW [--parm TEXT] [--user NAME] [--userno NO]\n"
    "                      [--answer N]... [--folder PATH | --folder-cancel]... [--opener plain]\n"
    "                      [--trace] [ACTION]...\n"
    "\n"
    "Opens WINDOW from a host test window (which defines wf_setvalue unless --opener plain),\n"
    "applies the actions in order and prints one JSON object per event on stdout.\n"
    "\n"
    "Actions:\n"
    "  key:CONTROL:KEY           KEY is Enter, Space, Escape, Up, Down, Home, End, PageUp or PageDown\n"
    "  click:CONTROL             click a button, check box or link\n"
    "  row:CONTROL:N             make row N current, as a mouse click does\n"
    "  dblclick:CONTROL:OBJECT   double-click a header text (e.g. personname_t) or row:N\n"
    "  close                     ask the window to close\n"
    "  dump:CONTROL:COL,COL,...  print the shown rows\n"
    "\n"
    "Message boxes take the --answer values in order, else 1 for an OK box and the default button\n"
    "otherwise. Exit status: 0 when the run completed, 1 when the database cannot be opened,\n"
    "2 for a bad command line.\n";

RunOptions parse_run_options(const std::vector<std::string>& args, bool& help) {
  RunOptions o;
  help = false;
  auto value = [&](size_t& i) -> const std::string& {
    if (i + 1 >= args.size()) throw UsageError("option " + args[i] + " needs a value");
    return args[++i];
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      help = true;
    } else if (a == "--db") {
      o.db = value(i);
    } else if (a == "--parm") {
      o.parm = value(i);
    } else if (a == "--user") {
      o.user = value(i);
    } else if (a == "--userno") {
      o.userno = value(i);
    } else if (a == "--answer") {
      const std::string& v = value(i);
      try {
        size_t used = 0;
        o.answers.push_back(std::stoi(v, &used));
        if (used != v.size()) throw std::invalid_argument(v);
      } catch (const std::exception&) {
        throw UsageError("--answer takes a button number, not '" + v + "'");
      }
    } else if (a == "--folder") {
      o.folders.emplace_back(value(i));
    } else if (a == "--folder-cancel") {
      o.folders.emplace_back(std::nullopt);
    } else if (a == "--opener") {
      const std::string& v = value(i);
      if (v != "plain") throw UsageError("--opener takes 'plain', not '" + v + "'");
      o.plain_opener = true;
    } else if (a == "--trace") {
      o.trace = true;
    } else if (a == "--module") {
      o.module_path = value(i);
    } else if (a.rfind("--", 0) == 0) {
      throw UsageError("unknown option " + a);
    } else if (o.window.empty()) {
      o.window = a;
    } else {
      o.actions.push_back(a);
    }
  }
  if (help) return o;
  if (o.db.empty()) throw UsageError("--db PATH is required");
  if (o.window.empty()) throw UsageError("WINDOW is required");
  return o;
}

std::string default_module_path() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return (exe.parent_path() / "libquarnfield_dialogs.so").string();
}

namespace {

bool is_server_url(const std::string& location) {
  return location.rfind("postgresql://", 0) == 0 || location.rfind("postgres://", 0) == 0;
}

// The opener of the dialog: a host window that receives the hand-back through wf_setvalue.
rt::Window& make_opener(rt::Runtime& rt, HeadlessServices& services, bool plain) {
  rt::Window& opener = rt.create_host_window("w_caller", nullptr);
  if (plain) return opener;
  opener.define_function("wf_setvalue", [&services](std::vector<rt::Argument>& args) {
    Json e{{"event", "wf_setvalue"}};
    e["columns"] = args.size() > 0 ? to_json(args[0]) : Json::array();
    e["values"] = args.size() > 1 ? to_json(args[1]) : Json::array();
    e["first"] = args.size() > 2 ? to_json(args[2].value) : Json(nullptr);
    services.emit(e);
    return rt::Value(int64_t{1});
  });
  return opener;
}

}  // namespace

int run_dialog(const RunOptions& options, std::ostream& out, std::ostream& err) {
  std::vector<Action> actions;
  try {
    for (const std::string& a : options.actions) actions.push_back(parse_action(a));
  } catch (const UsageError& e) {
    err << "quarnfield run: " << e.what() << "\n";
    return 2;
  }

  if (!is_server_url(options.db) && !std::filesystem::exists(options.db)) {
    err << "quarnfield run: database not found: " << options.db << " (create it with: quarnfield db init --db "
        << options.db << ")\n";
    return 1;
  }
  std::unique_ptr<rt::db::Connection> connection;
  try {
    connection = rt::db::open(options.db);
  } catch (const std::exception& e) {
    err << "quarnfield run: cannot open database: " << e.what() << "\n";
    return 1;
  }

  HeadlessServices services([&out](const Json& e) { out << e.dump() << '\n' << std::flush; });
  for (int a : options.answers) services.queue_answer(a);
  for (const auto& f : options.folders) services.queue_folder(f);

  rt::Runtime rt(services);
  rt.sqlca().attach(std::move(connection));
  rt.set_trace(options.trace);
  host::install(rt);
  host::Globals& g = host::globals();
  if (options.user) g.gs_username = rt::Value(*options.user);
  if (options.userno) g.gs_userno = rt::Value(*options.userno);

  try {
    rt.load_module(options.module_path.empty() ? default_module_path() : options.module_path);
  } catch (const std::exception& e) {
    err << "quarnfield run: " << e.what() << "\n";
    return 1;
  }
  if (!rt.find_class(options.window)) {
    err << "quarnfield run: unknown window '" << options.window << "'\n";
    return 2;
  }

  size_t next = 0;
  std::optional<UsageError> usage;
  ActionDriver driver(rt, services);
  auto drive = [&](rt::Window& w, bool while_open) {
    while (!usage && (!while_open || w.is_open()) && next < actions.size()) {
      try {
        driver.perform(w, actions[next++]);
      } catch (const UsageError& e) {
        usage = e;
      }
    }
  };
  services.set_modal_driver([&](rt::Window& w) { drive(w, true); });

  rt::Window& opener = make_opener(rt, services, options.plain_opener);
  std::optional<rt::Argument> parm;
  if (options.parm) parm = rt::Argument::of(rt::Value(*options.parm));
  rt.open_modal(options.window, parm, &opener);
  // Actions after the dialog closed act on the opener (a dump of the caller's list, say).
  drive(opener, false);

  if (usage) {
    err << "quarnfield run: " << usage->what() << "\n";
    return 2;
  }
  return 0;
}

}  // namespace qf::app
