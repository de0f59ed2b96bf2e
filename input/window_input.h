// What a user's action means for one open window, whatever delivered it: the headless driver's
// action strings and the Qt view's key and mouse events both end here, so both raise the same
// events in the same order. It keeps the keyboard focus (leaving an edit raises modified when its
// text changed, then losefocus; a script's setfocus moves it too) and the current item of each list
// (a user's move to another row or field raises itemfocuschanged). It knows nothing of Qt.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "runtime/control.h"
#include "runtime/runtime.h"

namespace qf::input {

//! What a key did, for a view that still has its own part to play (typing, Tab, a cell editor).
enum class KeyOutcome {
  Done,       //!< the key has had its whole effect (or the window closed)
  Unhandled,  //!< nothing took it: the widget may use it as it does by itself (typing, Tab)
};

//! A key as it reaches a control.
struct KeyPress {
  int64_t code = 0;
  int64_t flags = 0;            //!< 1 Shift, 2 Ctrl
  int64_t page_lines = 20;      //!< the lines a list shows: what a page key moves
  bool in_cell_editor = false;  //!< typed into a list's cell editor: Enter and Escape close it, nothing more
};

//! The next current row for a navigation key on a list of rows rows_per_line to a line, showing
//! page_lines lines; nullopt for a key that moves nothing (or an empty list).
std::optional<int64_t> navigation_target(int64_t code, int64_t current, int64_t rows, int rows_per_line,
                                         int64_t page_lines);

class WindowInput {
 public:
  //! Starts with the focus where the window opens with it (see initial_focus).
  WindowInput(rt::Runtime& rt, rt::Window& window);

  rt::Window& window() const { return window_; }
  //! The window is still open: further input reaches it.
  bool open() const { return window_.is_open(); }

  //! The control a window opens with the focus on: the one the scripts gave it while opening,
  //! else its first list that takes input, else its first control that takes input; nullptr for none.
  static rt::Control* initial_focus(const rt::Window& w);
  //! The control can have the keyboard focus (edits, check boxes, buttons, lists).
  static bool focusable(const rt::Control& c);
  //! Enabled and visible: clicks and keys reach it.
  static bool takes_input(const rt::Control& c);

  //! The control with the keyboard focus; nullptr for none.
  rt::Control* focused() const;
  //! Moves the focus to c (nullptr: away from the window's controls). The control left raises
  //! modified when it is an edit whose text changed since it got the focus, then losefocus.
  void focus(rt::Control* c);

  //! The user changed the text of an edit (which takes the focus first). False when it takes no input.
  bool type(rt::Control& edit, const std::string& text);
  //! A key pressed on control c (which takes the focus first). Lists raise key-down (436), then move
  //! the current row for navigation keys (a whole line up or down on an n-up list), and Space that no
  //! key script takes ticks the current row of a tick list; edits raise
  //! key-down (59) and on Enter modified; buttons raise key-down and are clicked by Enter and Space,
  //! check boxes by Space. Enter that nothing else takes goes to the window (enter()), and so does
  //! Escape on an edit or a button (after its key script) or on a list without a key script (escape()).
  KeyOutcome key(rt::Control& c, const KeyPress& k);
  //! Enter on the window: clicks the focused button, else the button marked default, else nothing.
  void enter();
  //! Escape or the title bar's close: clicks the button marked cancel, else asks the window to close
  //! (its closequery may refuse).
  void escape();
  //! A plain close asked for by the user (the focus leaves first); false when the window refused.
  bool close();

  //! A click on a button, check box (which toggles first) or link; false when it takes no input.
  bool click(rt::Control& c);
  //! A mouse press on a list: clicked with the row (0 outside the rows) and the field hit; the view
  //! then moves to the row (move_to). False when the list takes no input.
  bool press_list(rt::DataWindowControl& c, int64_t row, const std::string& field, int64_t x = 0, int64_t y = 0);
  //! A click on a list: press_list, then the row under the mouse becomes current (move_to).
  bool click_list(rt::DataWindowControl& c, int64_t row, const std::string& field, int64_t x = 0, int64_t y = 0);
  //! A double-click on a list's row (band "detail") or header text (row 0, band "header").
  bool double_click_list(rt::DataWindowControl& c, int64_t row, const std::string& object, int64_t x = 0,
                         int64_t y = 0);
  //! A click on a header text: clicked with band "header".
  bool click_header(rt::DataWindowControl& c, const std::string& object);
  //! Ticks or unticks the check box of a row, as a click on the box does; false when the list is
  //! disabled or has no check box column.
  bool tick(rt::DataWindowControl& c, int64_t row);
  //! The user moves to a row and field: the row becomes current (rowfocuschanged), then
  //! itemfocuschanged when the item is another one now.
  void move_to(rt::DataWindowControl& c, int64_t row, const std::string& field);
  //! Typed text for a cell, accepted at once (itemchanged may refuse it); false when the list takes
  //! no input or is read-only.
  bool edit_cell(rt::DataWindowControl& c, int64_t row, int column, const std::string& text,
                 const std::string& field = {});
  //! Accepts the list's pending edit, if there is one.
  void accept_edit(rt::DataWindowControl& c);
  //! The list shows other rows now: the next move announces its item even when it is the same.
  void forget_item(const rt::DataWindowControl& c) { items_[c.name()].row = 0; }
  //! The field the current item of a list is in ("" before the user moved in it).
  std::string current_field(const rt::DataWindowControl& c) const;
  //! The list's column a row click lands on when no field is named: its first shown column.
  static std::string first_field(const rt::DataWindowControl& c);
  //! A click on this field ticks the row's box: the text beside the boxes of a list of items with
  //! several to a line (the box itself ticks through the view's own check box handling).
  static bool ticks_on_click(const rt::DataWindowControl& c, const std::string& field);
  //! The list's check box column; nullptr when it has none.
  static const rt::ColumnDef* check_box_column(const rt::DataWindowControl& c);
  //! The field that shows a row's check box: the column, or on an n-up line the field of the
  //! row's position ("tno_2"); "" when the list has no check box column.
  static std::string check_box_field(const rt::DataWindowControl& c, int64_t row);

 private:
  struct Item {
    int64_t row = 0;
    std::string field;
  };
  //! After a script ran: a setfocus moves the focus as a user's move does.
  void follow_script_focus();
  void click_button(rt::Control& c);

  rt::Runtime& rt_;
  rt::Window& window_;
  std::string focused_;                //!< name of the control with the focus ("" for none)
  std::string text_at_focus_;          //!< an edit's text when it got the focus (or last raised modified)
  std::string script_focus_;           //!< the window's "focus" property as last followed
  std::map<std::string, Item> items_;  //!< the current item of each list, by control name
};

}  // namespace qf::input
