// Scripted user actions of a headless run ("key:dw_1:Enter", "row:dw_1:3", "dump:dw_1:personno,..."):
// parsed up front so that a bad action fails before the dialog opens, and performed on the open
// window the way a user's mouse and keyboard would — including the focus: an action on another
// control first makes the focused one lose it (modified when its text changed, then losefocus).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "app/headless_services.h"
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
  struct Cell {
    int64_t row = 0;
    int column = 0;
  };
  //! Moves the focus to control (nullptr: away from the window's controls).
  void focus(rt::Window& w, rt::Control* control);
  void ignored(const Action& a, const std::string& reason);
  void key(rt::Window& w, const Action& a);
  void click(rt::Window& w, const Action& a);
  void row(rt::Window& w, const Action& a);
  void double_click(rt::Window& w, const Action& a);
  void check(rt::Window& w, const Action& a);
  void edit(rt::Window& w, const Action& a, int64_t row, const std::string& column, const std::string& text,
            const std::string& field = {});
  void focus_cell(rt::Window& w, rt::DataWindowControl& c, int64_t row, int column);
  void dump(rt::Window& w, const Action& a);

  rt::Runtime& rt_;
  HeadlessServices& out_;
  rt::Window* focus_window_ = nullptr;
  std::string focus_control_;
  std::string text_at_focus_;
  std::map<std::string, Cell> cells_;  //!< current cell per DataWindow control (by window/control name)
};

}  // namespace qf::app
