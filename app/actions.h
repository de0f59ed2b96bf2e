// Scripted user actions of a headless run ("key:dw_1:Enter", "row:dw_1:3", "dump:dw_1:personno,..."):
// parsed up front so that a bad action fails before the dialog opens, and performed on the open
// modal window the way a user's mouse and keyboard would.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/headless_services.h"
#include "runtime/runtime.h"

namespace qf::app {

struct Action {
  enum class Kind { Key, Click, Row, DoubleClick, Close, Dump };
  Kind kind;
  std::string text;     //!< the action as written
  std::string control;  //!< "" for close
  std::string arg;      //!< key name, row number, object name or column list
  int64_t key_code = 0;
};

//! Parses one action; throws UsageError naming it.
Action parse_action(const std::string& text);

//! Performs one action on the window; throws UsageError for an unknown control, object or row.
void perform(rt::Runtime& rt, rt::Window& window, const Action& action, HeadlessServices& out);

//! The "rows" event of a dump: the shown rows in order, values as stored, typed by column.
Json dump_rows(const rt::DataWindowControl& control, const std::vector<std::string>& columns);

}  // namespace qf::app
