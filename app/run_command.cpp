// `quarnfield run`: option parsing, the host test window, and the modal driver that feeds actions.
#include "app/run_command.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <filesystem>
#include <iostream>
#include <limits>

#include "app/actions.h"
#include "app/db_command.h"
#include "app/headless_services.h"
#include "app/parameters.h"
#include "host/host.h"
#include "host/parameter_globals.h"
#include "runtime/db/connection.h"

namespace qf::app {

// Usage text of run; each --parm-json example is a record of one kind, named by which keys it has,
// and the exit statuses it lists match the returns of run_dialog for a missing or unreadable
// database (1) and a bad action or window (2).
const char* const kRunUsage =
    "usage: quarnfield run --db PATH WINDOW [--parm TEXT | --parm-json OBJECT] [--user NAME] [--userno NO]\n"
    "                      [--commno NO]\n"
    "                      [--answer N]... [--folder PATH | --folder-cancel]... [--opener plain]\n"
    "                      [--trace] [--screenshot FILE.png] [ACTION]...\n"
    "\n"
    "Opens WINDOW from a host test window (which defines wf_setvalue unless --opener plain),\n"
    "applies the actions in order and prints one JSON object per event on stdout. PATH is a\n"
    "SQLite file or a postgresql://user@host/dbname URL.\n"
    "\n"
    "Actions:\n"
    "  key:CONTROL:KEY           KEY is Enter, Space, Escape, Up, Down, Home, End, PageUp or PageDown\n"
    "  click:CONTROL             click a button, check box or link\n"
    "  row:CONTROL:N             make row N current, as a mouse click does\n"
    "  dblclick:CONTROL:OBJECT   double-click a header text (e.g. personname_t) or row:N\n"
    "  close                     ask the window to close\n"
    "  dump:CONTROL:COL,COL,...  print the shown rows\n"
    "  check:CONTROL:N           tick or untick the check box of row N, as a click on it does\n"
    "  edit:CONTROL:ROW:COLUMN:TEXT  type TEXT into a cell of row ROW and leave the cell\n"
    "  focus:CONTROL:ROW:COLUMN  move the current cell, as a click on it does\n"
    "  type:CONTROL:TEXT         type into an edit field (leaving it later raises modified, losefocus)\n"
    "  select:CONTROL:COLUMN:TEXT  choose the drop-down entry shown as TEXT in the current row\n"
    "  tab:N                     show tab page N\n"
    "Actions after the dialog closed act on the opener (dump:caller:...). dump also takes\n"
    "CONTROL.COLUMN for the drop-down list of a column.\n"
    "\n"
    "Events (one JSON object per line, \"event\" naming the kind):\n"
    "  messagebox      title, text, answer: a message box and the button that answered it\n"
    "  status          text: the main window's status line\n"
    "  wf_setvalue     columns, values, first: the hand-back to the opener\n"
    "  close           window, value: a window closed (value null for a plain close)\n"
    "  error           number: a runtime error\n"
    "  trace           text, status: a trace line (with --trace)\n"
    "  rows            control, columns, rows, current: what a dump action shows\n"
    "  folder          prompt, answer, folder: the folder browser and what it chose\n"
    "  help            file, topic: the help the dialog opened\n"
    "  connection_lost control, text: a list's retrieve could not reach the database server\n"
    "  rows_locked     control, text: a list's update gave up waiting for another session's lock\n"
    "  ignored         action, reason: an action a user could not do (disabled, read-only)\n"
    "\n"
    "--parm-json passes a record instead of a text, named by its keys, e.g. a str_multiselect:\n"
    "  '{\"s_dw\":\"dddw_gb_polity\",\"s_str\":\"群众\",\"s_filter\":\"\",\"b_group\":false}'\n"
    "A struc_vote opens a w_modify whose list \"caller\" shows LIST; the opener's \"caller\" shows its rows:\n"
    "  '{\"ls_data\":\"王\",\"ls_where\":null,\"list\":\"d_ds_volunteer_f\"}'\n"
    "A DataWindow control \"caller\" is made on the opener and retrieved before the open:\n"
    "  '{\"dataobject\":\"d_partymember_select\"}'\n"
    "A record closing a dialog prints as a JSON object with its fields.\n"
    "\n"
    "--screenshot writes a picture of the dialog as it looks after the actions (or as it\n"
    "looked when it closed); the events printed are the same.\n"
    "\n"
    "Message boxes take the --answer values in order, else 1 for an OK box and the default button\n"
    "otherwise. Exit status: 0 when the run completed, 1 when the database cannot be opened,\n"
    "2 for a bad command line.\n";

// Builds a CLI11 parser over a fresh RunOptions, then converts and checks what it gathered:
// answers become ints, folders and cancels are merged in the order given, and --opener accepts
// only 'plain'. These conversions run even with --help, so a bad --answer or --opener still throws
// then.
RunOptions parse_run_options(const std::vector<std::string>& args, bool& help) {
  RunOptions o;
  help = false;
  std::unique_ptr<CLI::App> app = make_parser(help);
  // Held as text and converted after the parse; the folder paths are kept apart from the cancel
  // flag so the two can be merged by position below.
  std::vector<std::string> answers, folders;
  std::string opener;
  app->add_option("--db", o.db);
  app->add_option("--parm", o.parm);
  app->add_option("--parm-json", o.parm_json);
  app->add_option("--user", o.user);
  app->add_option("--userno", o.userno);
  app->add_option("--commno", o.commno);
  // Repeatable, one value each time: the values after them are actions, not more answers.
  app->add_option("--answer", answers)->allow_extra_args(false)->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  app->add_option("--folder", folders)->allow_extra_args(false)->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  app->add_flag("--folder-cancel");
  app->add_option("--opener", opener);
  app->add_flag("--trace", o.trace);
  app->add_option("--screenshot", o.screenshot);
  app->add_option("--module", o.module_path);
  app->add_option("WINDOW", o.window);
  // Positionals fill WINDOW first; every later positional becomes an action, in order.
  app->add_option("ACTION", o.actions)->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  parse_command_line(*app, args);

  // Bounded to the int range before the cast, so an out-of-range answer is rejected rather than
  // truncated.
  for (const std::string& a : answers)
    o.answers.push_back(static_cast<int>(whole_number(
        a, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), "--answer takes a button number")));
  // The folder browser takes --folder and --folder-cancel in the order they were given.
  size_t next_folder = 0;
  // parse_order lists an option once per occurrence, so --folder a --folder-cancel --folder b
  // gives a, nullopt, b; next_folder walks the TakeAll vector in step with the --folder entries.
  for (const CLI::Option* option : app->parse_order()) {
    if (option->get_name() == "--folder") o.folders.emplace_back(folders.at(next_folder++));
    if (option->get_name() == "--folder-cancel") o.folders.emplace_back(std::nullopt);
  }
  // Tested by count rather than by the string, so an explicit empty --opener is rejected too.
  if (app->count("--opener")) {
    if (opener != "plain") throw UsageError("--opener takes 'plain', not '" + opener + "'");
    o.plain_opener = true;
  }
  // Returns before the required-value checks, so --help alone is not a usage error.
  if (help) return o;
  if (o.db.empty()) throw UsageError("--db PATH is required");
  if (o.window.empty()) throw UsageError("WINDOW is required");
  if (o.parm && o.parm_json) throw UsageError("--parm and --parm-json exclude each other");
  return o;
}

// Reads /proc/self/exe; if that fails, ec is set, exe is empty and the result is the bare library
// name, a path relative to the working directory.
std::string default_module_path() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return (exe.parent_path() / "libquarnfield_dialogs.so").string();
}

namespace {

// The opener of the dialog: a host window that receives the hand-back through wf_setvalue.
rt::Window& make_opener(rt::Runtime& rt, HeadlessServices& services, bool plain) {
  // With plain the window gets no wf_setvalue, so no such event can be emitted.
  rt::Window& opener = rt.create_host_window("w_caller", nullptr);
  if (plain) return opener;
  // Emits one wf_setvalue event per call: a missing argument becomes an empty array (columns,
  // values) or null (first), and the third is converted from its value alone. services is captured
  // by reference; in run_dialog it is declared before the runtime that owns this window, so it
  // outlives it.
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

// Headless services that also tell an observer about windows opening and closing.
class ObservedServices : public HeadlessServices {
 public:
  ObservedServices(std::function<void(const Json&)> emit, RunObserver* observer)
      : HeadlessServices(std::move(emit)), observer_(observer) {}
  // The base hears of an opening before the observer; on closing the order is reversed, so the
  // observer sees the window before the base handles the close.
  void window_opened(rt::Window& w) override {
    HeadlessServices::window_opened(w);
    if (observer_) observer_->window_opened(w);
  }
  void window_closed(rt::Window& w) override {
    if (observer_) observer_->window_closed(w);
    HeadlessServices::window_closed(w);
  }

 private:
  // May be null; both overrides check it.
  RunObserver* observer_;
};

// Steps run in an order that decides the exit status: actions and the object parameter are parsed
// first, so a bad command line returns 2 before anything is opened; then the database is found,
// opened and checked (1); then the runtime, host, module (1) and window name (2); only then the
// modal open.
int run_dialog(const RunOptions& options, std::ostream& out, std::ostream& err, RunObserver* observer) {
  std::vector<Action> actions;
  std::optional<ObjectParameter> object_parm;
  try {
    for (const std::string& a : options.actions) actions.push_back(parse_action(a));
    if (options.parm_json) object_parm = parse_object_parameter(*options.parm_json);
  } catch (const UsageError& e) {
    err << "quarnfield run: " << e.what() << "\n";
    return 2;
  }

  // A server URL skips the file check; a missing SQLite file is reported here, together with the
  // command that creates it.
  if (!rt::db::is_server_location(options.db) && !std::filesystem::exists(options.db)) {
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

  try {
    // An empty message means the database is set up; the check itself can throw, which is reported
    // like an open failure.
    if (const std::string message = not_set_up_message(*connection, options.db); !message.empty()) {
      err << "quarnfield run: " << message << "\n";
      return 1;
    }
  } catch (const std::exception& e) {
    err << "quarnfield run: cannot open database: " << e.what() << "\n";
    return 1;
  }

  // Each event is written as one line and flushed at once, so a reader sees events while the
  // dialog is still open.
  ObservedServices services([&out](const Json& e) { out << json_line(e) << '\n' << std::flush; }, observer);
  // Queued before any window exists; message boxes and folder browsers take them in order.
  for (int a : options.answers) services.queue_answer(a);
  for (const auto& f : options.folders) services.queue_folder(f);

  rt::Runtime rt(services);
  if (observer) observer->started(rt);
  // The connection moves into sqlca; the local pointer is empty from here on.
  rt.sqlca().attach(std::move(connection));
  rt.set_trace(options.trace);
  host::install(rt);
  // The stored globals load before the command-line values, so --user, --userno and --commno
  // override them.
  host::load_parameter_globals(rt.sqlca());
  host::Globals& g = host::globals();
  if (options.user) g.gs_username = rt::Value(*options.user);
  if (options.userno) g.gs_userno = rt::Value(*options.userno);
  if (options.commno) g.gs_commno = rt::Value(*options.commno);

  try {
    // An empty --module means the library next to the program.
    rt.load_module(options.module_path.empty() ? default_module_path() : options.module_path);
  } catch (const std::exception& e) {
    err << "quarnfield run: " << e.what() << "\n";
    return 1;
  }
  if (!rt.find_class(options.window)) {
    err << "quarnfield run: unknown window '" << options.window << "'\n";
    return 2;
  }

  // next and usage are shared by both calls of drive: actions left when the dialog closes continue
  // on the opener, and the first UsageError stops every later action and is reported after the
  // run.
  size_t next = 0;
  std::optional<UsageError> usage;
  ActionDriver driver(rt, services);
  auto drive = [&](rt::Window& w, bool while_open) {
    // With while_open the loop stops as soon as the dialog closes, leaving the rest for the
    // opener; for the opener it runs to the last action.
    while (!usage && (!while_open || w.is_open()) && next < actions.size()) {
      try {
        driver.perform(w, actions[next++]);
      } catch (const UsageError& e) {
        usage = e;
      }
    }
  };
  // Gives the services a driver that drives a modal window with the remaining actions for as long
  // as that window stays open.
  services.set_modal_driver([&](rt::Window& w) { drive(w, true); });

  rt::Window& opener = make_opener(rt, services, options.plain_opener);
  std::optional<rt::Argument> parm;
  if (options.parm) parm = rt::Argument::of(rt::Value(*options.parm));
  // If both parameters were set, the record would replace the text; parse_run_options rejects that
  // pair.
  if (object_parm) {
    try {
      // Given the opener, a struc_vote or DataWindow record sets up its caller on it before the
      // dialog opens.
      parm = build_object_parameter(*object_parm, rt, &opener);
    } catch (const UsageError& e) {
      err << "quarnfield run: " << e.what() << "\n";
      return 2;
    }
  }
  rt.open_modal(options.window, parm, &opener);
  if (observer) observer->finished();
  // Actions after the dialog closed act on the opener (a dump of the caller's list, say).
  drive(opener, false);

  // Reported last, after the events already printed, and still gives exit status 2.
  if (usage) {
    err << "quarnfield run: " << usage->what() << "\n";
    return 2;
  }
  return 0;
}

}  // namespace qf::app
