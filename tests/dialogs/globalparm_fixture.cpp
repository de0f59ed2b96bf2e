// The parameter database and the in-process session of the parameter window's tests.
#include "tests/dialogs/globalparm_fixture.h"

#include <gtest/gtest.h>

#include "app/run_command.h"
#include "host/host.h"
#include "host/parameter_globals.h"
#include "host/schema.h"
#include "runtime/db/connection.h"

namespace qf::test::globalparm {

// Each call opens its own connection. execute_script may run several statements at once; the
// PostgreSQL branch below sends two in one string.
void execute(const std::string& db, const std::string& sql) { rt::db::open(db)->execute_script(sql); }

void reject_updates_of(const std::string& db, Engine engine, int64_t id) {
  // For example, id 4 gives the condition "NEW.parmid = 4".
  const std::string when = "NEW.parmid = " + std::to_string(id);
  // SQLite can raise inside the trigger body. PostgreSQL needs a trigger function first. Both
  // triggers are named locked, which is the name accept_updates drops.
  if (engine == Engine::SQLite) {
    execute(db, "CREATE TRIGGER locked BEFORE UPDATE OF parmvalue ON ts_globalparm WHEN " + when +
                    " BEGIN SELECT RAISE(ABORT, 'parameter locked'); END;");
    return;
  }
  execute(db,
          "CREATE FUNCTION parm_locked() RETURNS trigger LANGUAGE plpgsql AS "
          "$$ BEGIN RAISE EXCEPTION 'parameter locked'; END $$;"
          "CREATE TRIGGER locked BEFORE UPDATE ON ts_globalparm FOR EACH ROW WHEN (" +
              when + ") EXECUTE FUNCTION parm_locked();");
}

void accept_updates(const std::string& db, Engine engine) {
  // PostgreSQL's DROP TRIGGER needs the table it is on; SQLite's does not.
  execute(db, engine == Engine::SQLite ? "DROP TRIGGER locked" : "DROP TRIGGER locked ON ts_globalparm");
}

namespace {

// Maps a parameter id to its row in the grid. dw_work rows are id - 4, so id 6 is row 2. On
// dw_data, ids 1 to 3 are rows 1 to 3, 101 is row 4 and 102 is row 5; any other id falls through
// as its own number.
int64_t shown_row(const std::string& grid, int64_t id) {
  if (grid == "dw_work") return id - 4;
  return id == 101 ? 4 : id == 102 ? 5 : id;
}

}  // namespace

std::string edit(const std::string& grid, int64_t id, const std::string& text) {
  return "edit:" + grid + ":" + std::to_string(shown_row(grid, id)) + ":parmvalue:" + text;
}

std::string focus(const std::string& grid, int64_t id) {
  return "focus:" + grid + ":" + std::to_string(shown_row(grid, id)) + ":parmvalue";
}

Session::Session(const std::string& db, std::optional<std::string> user, std::vector<int> answers,
                 std::vector<std::optional<std::string>> folders) {
  for (int a : answers) services_.queue_answer(a);
  for (auto& f : folders) services_.queue_folder(std::move(f));
  // The modal driver is set before the window opens, so any window opened modally by an action is
  // driven from the same queue.
  services_.set_modal_driver([this](rt::Window& w) { drive(w); });
  rt_.sqlca().attach(rt::db::open(db));
  host::install(rt_);
  // The globals are loaded from the database before the user is set and before the module loads,
  // so the window opens with the stored values in effect.
  host::load_parameter_globals(rt_.sqlca());
  if (user) host::globals().gs_username = rt::Value(*user);
  rt_.load_module(QF_MODULE_PATH);
  rt::Window& opener = rt_.create_host_window("w_caller", nullptr);
  window_ = rt_.open_window("w_globalparm", std::nullopt, &opener);
  // A constructor cannot use a fatal ASSERT. window_ stays null, and is_open then answers false.
  if (!window_) ADD_FAILURE() << "w_globalparm did not open";
}

void Session::drive(rt::Window& w) {
  // A window that closed is released once no script runs: it is looked up, never dereferenced.
  auto open = [&] {
    for (const auto& x : rt_.windows())
      if (x.get() == &w) return x->is_open();
    return false;
  };
  // Driving stops when w closes or the queue runs dry. A nested call for a modal window consumes
  // from the same queue, and the outer loop resumes with whatever it left.
  while (open() && !queued_.empty()) {
    const std::string text = queued_.front();
    queued_.pop_front();
    try {
      driver_.perform(w, app::parse_action(text));
    } catch (const app::UsageError& e) {
      ADD_FAILURE() << e.what();
    }
  }
}

void Session::act(const std::vector<std::string>& actions) {
  queued_.insert(queued_.end(), actions.begin(), actions.end());
  if (is_open()) drive(*window_);
  // Actions still queued here were never performed because the window closed first; they are
  // counted as a failure and dropped so the next act starts empty.
  if (!queued_.empty()) ADD_FAILURE() << queued_.size() << " actions left after the window closed";
  queued_.clear();
}

bool Session::is_open() const {
  for (const auto& w : rt_.windows())
    if (w.get() == window_) return w->is_open();
  return false;  // closed and released
}

rt::Window& Session::window() {
  if (!is_open()) throw std::runtime_error("w_globalparm is closed");
  return *window_;
}

rt::Control& Session::control(const std::string& name) {
  rt::Control* c = window().find_control(name);
  if (!c) throw std::runtime_error("no control " + name);
  return *c;
}

rt::DataWindowControl& Session::grid(const std::string& name) {
  return dynamic_cast<rt::DataWindowControl&>(control(name));
}

std::string Session::shown(const std::string& name, int64_t id) {
  const rt::DataWindow& dw = grid(name).dw();
  for (int64_t row = 1; row <= dw.rowcount(); ++row) {
    // parmid is compared as a double, so an integer or numeric column matches alike. The first
    // matching row wins.
    if (dw.getitem(row, "parmid")->to_double() != static_cast<double>(id)) continue;
    const rt::Value v = *dw.getitem(row, "parmvalue");
    // "<null>" keeps a null value distinct from an empty text.
    return v.is_null() ? "<null>" : v.to_text();
  }
  return "<none>";
}

std::vector<std::string> Session::messages() {
  std::vector<std::string> texts;
  for (const app::Json& e : events)
    if (e.value("event", "") == "messagebox") texts.push_back(e["text"]);
  // Every event is cleared, not only the message boxes, so later calls see only newer events.
  events.clear();
  return texts;
}

}  // namespace qf::test::globalparm
