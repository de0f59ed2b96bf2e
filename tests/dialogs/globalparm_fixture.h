// Fixtures of the parameter window's tests: a small parameter database, and a session that opens
// w_globalparm in-process the way `quarnfield run` does and performs the same actions, keeping the
// window at hand for what the JSON events do not show (the selected page, the focus, the folder
// field, the host's globals, edits still open in a cell).
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "app/actions.h"
#include "app/headless_services.h"
#include "runtime/runtime.h"
#include "tests/support/run_harness.h"

namespace qf::test::globalparm {

using qf::test::make_parm_db;
using qf::test::stored;
//! Runs statements on the database.
void execute(const std::string& db, const std::string& sql);
//! A trigger that makes every UPDATE of parameter id fail (a value the database rejects), and its
//! removal; in the engine's own trigger language.
void reject_updates_of(const std::string& db, Engine engine, int64_t id);
void accept_updates(const std::string& db, Engine engine);

//! "edit:GRID:ROW:parmvalue:TEXT" for parameter id as the grid's view shows it (system view rows
//! 1, 2, 3, 101, 102; business view row = id - 4).
std::string edit(const std::string& grid, int64_t id, const std::string& text);
//! "focus:GRID:ROW:parmvalue" for parameter id.
std::string focus(const std::string& grid, int64_t id);

class Session {
 public:
  //! Opens w_globalparm on db with gs_username = user (nullopt: none); message boxes take answers
  //! in order, folder browsers the folders (nullopt = cancel).
  Session(const std::string& db, std::optional<std::string> user, std::vector<int> answers = {},
          std::vector<std::optional<std::string>> folders = {});
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  //! Performs actions as `quarnfield run` does (a window opened meanwhile takes the next ones until
  //! it closes); a bad action fails the test.
  void act(const std::vector<std::string>& actions);
  //! Whether w_globalparm is still open.
  bool is_open() const;
  rt::Window& window();
  rt::Control& control(const std::string& name);
  rt::DataWindowControl& grid(const std::string& name);
  //! parmvalue of parameter id among the grid's shown rows; "<none>" when not shown.
  std::string shown(const std::string& grid, int64_t id);
  //! The texts of the message boxes shown since the last call; forgets the events.
  std::vector<std::string> messages();

  std::vector<app::Json> events;
  rt::Runtime& runtime() { return rt_; }

 private:
  void drive(rt::Window& w);

  app::HeadlessServices services_{[this](const app::Json& e) { events.push_back(e); }};
  rt::Runtime rt_{services_};
  app::ActionDriver driver_{rt_, services_};
  std::deque<std::string> queued_;
  rt::Window* window_ = nullptr;
};

}  // namespace qf::test::globalparm
