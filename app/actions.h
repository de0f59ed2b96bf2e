// Scripted user actions of a headless run ("key:dw_1:Enter", "row:dw_1:3", "dump:dw_1:personno,..."):
// parsed up front so that a bad action fails before the dialog opens, checked against the open
// window (unknown controls, rows and columns are usage errors), and handed to the input layer,
// which decides what each means, exactly as it does for the desktop's keys and clicks.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/headless_services.h"
#include "input/window_input.h"
#include "runtime/runtime.h"

namespace qf::app {

struct Action {
  enum class Kind { Key, Click, Row, DoubleClick, Close, Dump, Check, Edit, Focus, Type, Tab, Select };
  Kind kind = Kind::Close;
  std::string text;               //!< the action as written
  std::string control;            //!< "" for close and tab
  std::vector<std::string> args;  //!< what follows the control, split at ':' as the action needs
  int64_t key_code = 0;
};

//! Parses one action; throws UsageError naming it.
Action parse_action(const std::string& text);

//! The "rows" event of a dump: the shown rows in order, values as stored, typed by column.
Json dump_rows(const std::string& name, const rt::DataWindow& dw, const std::vector<std::string>& columns);

//! Performs actions like a user at the keyboard, keeping track of which control has the focus.
class ActionDriver {
 public:
  ActionDriver(rt::Runtime& rt, HeadlessServices& out) : rt_(rt), out_(out) {}
  //! Performs one action on the window; throws UsageError for an unknown control, object, row or column.
  void perform(rt::Window& window, const Action& action);

 private:
  //! The input of window w, made on its first action.
  input::WindowInput& input_of(rt::Window& w);
  void ignored(const Action& a, const std::string& reason);
  void key(rt::Window& w, const Action& a);
  void click(rt::Window& w, const Action& a);
  void row(rt::Window& w, const Action& a);
  void double_click(rt::Window& w, const Action& a);
  void check(rt::Window& w, const Action& a);
  void edit(rt::Window& w, const Action& a, int64_t row, const std::string& column, const std::string& text);
  void dump(rt::Window& w, const Action& a);

  rt::Runtime& rt_;
  HeadlessServices& out_;
  std::map<const rt::Window*, std::unique_ptr<input::WindowInput>> inputs_;
};

}  // namespace qf::app
