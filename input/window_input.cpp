// The meaning of user actions: focus, keys, clicks, ticks, cell edits and row moves on one window.
#include "input/window_input.h"

#include <algorithm>

#include "runtime/dataobject.h"
#include "runtime/window.h"

namespace qf::input {

namespace {

// Packs the pointer position and the row as the three numeric arguments of a mouse event, and
// passes the object hit and the band as its dwo and band texts.
rt::EventArgs mouse_args(int64_t x, int64_t y, int64_t row, std::string dwo, std::string band) {
  return rt::EventArgs{{rt::Value(x), rt::Value(y), rt::Value(row)}, std::move(dwo), std::move(band)};
}

// Only command and picture buttons count here, so a check box is never clicked by Enter and is
// never picked as a default or cancel button.
bool is_button(const rt::Control& c) {
  return c.kind() == rt::ObjectKind::CommandButton || c.kind() == rt::ObjectKind::PictureButton;
}

// An n-up list reports its own rows per line, never fewer than 1. Any other style, or a list
// without a definition, has one row per line.
int rows_per_line(const rt::DataWindowControl& c) {
  const rt::DataObjectDef* def = c.dw().def();
  return def && def->style == rt::DataObjectDef::Style::NUp ? std::max(1, def->rows_per_line) : 1;
}

}  // namespace

// Works in rows: a line step is n rows and a page step is page_lines lines of n rows. With 3 to a
// line and 20 lines, a page is 60 rows, and Down from row 5 targets row 8.
std::optional<int64_t> navigation_target(int64_t code, int64_t current, int64_t rows, int rows_per_line,
                                         int64_t page_lines) {
  const int64_t n = std::max(1, rows_per_line);
  const int64_t page = std::max<int64_t>(1, page_lines) * n;
  // With no current row (0), the list counts as being on row 1, so Down targets 1 + n.
  current = std::max<int64_t>(current, 1);
  int64_t target = 0;
  switch (code) {
    case rt::key::up: target = current - n; break;
    case rt::key::down: target = current + n; break;
    case rt::key::page_up: target = current - page; break;
    case rt::key::page_down: target = current + page; break;
    case rt::key::home: target = 1; break;
    case rt::key::end: target = rows; break;
    case rt::key::left:
      if (n == 1) return std::nullopt;  // a one-row line: left and right move within the row
      target = current - 1;
      break;
    case rt::key::right:
      if (n == 1) return std::nullopt;
      target = current + 1;
      break;
    default: return std::nullopt;
  }
  // An empty list moves nothing. This check also keeps the clamp below from getting an upper bound
  // that is less than its lower bound.
  if (rows < 1) return std::nullopt;
  // A line down from the last line's rows stays on the last row (a short last line).
  return std::clamp<int64_t>(target, 1, rows);
}

// The window's focus property is stored as already followed, so follow_script_focus reacts only
// when a script changes it later. The initial focus raises no events, and its text becomes the
// baseline for modified.
WindowInput::WindowInput(rt::Runtime& rt, rt::Window& window) : rt_(rt), window_(window) {
  script_focus_ = window.text_of("focus");
  if (rt::Control* first = initial_focus(window)) {
    focused_ = first->name();
    text_at_focus_ = first->text_of("text");
  }
}

bool WindowInput::focusable(const rt::Control& c) {
  switch (c.kind()) {
    case rt::ObjectKind::SingleLineEdit:
    case rt::ObjectKind::CheckBox:
    case rt::ObjectKind::CommandButton:
    case rt::ObjectKind::PictureButton:
    case rt::ObjectKind::DataWindow: return true;
    default: return false;
  }
}

// A control with neither flag set is both enabled and visible.
bool WindowInput::takes_input(const rt::Control& c) { return c.flag("enabled", true) && c.flag("visible", true); }

rt::Control* WindowInput::initial_focus(const rt::Window& w) {
  // A focus chosen by a script wins only when the control is enabled and visible. It is not
  // checked for being focusable.
  if (rt::Control* chosen = w.find_control(w.text_of("focus")); chosen && takes_input(*chosen)) return chosen;
  rt::Control* first = nullptr;
  for (const auto& c : w.controls()) {
    if (!focusable(*c) || !takes_input(*c)) continue;
    if (c->kind() == rt::ObjectKind::DataWindow) return c.get();  // a dialog with a list opens in it
    if (!first) first = c.get();
  }
  return first;
}

// The control is looked up by name on each call, so a name the window no longer finds gives
// nullptr.
rt::Control* WindowInput::focused() const { return focused_.empty() ? nullptr : window_.find_control(focused_); }

void WindowInput::focus(rt::Control* c) {
  if (c && !focusable(*c)) return;  // texts and links take no focus: it stays where it is
  const std::string next = c ? c->name() : std::string();
  // Focusing the control that already has the focus raises nothing.
  if (next == focused_) return;
  // The control being left is found before focused_ changes, and only while the window is open.
  rt::Control* old = open() ? focused() : nullptr;
  const std::string old_text = text_at_focus_;
  // The state is updated before any event is raised. A script run by modified or losefocus
  // therefore sees the new focus, and a nested focus() call compares against it.
  focused_ = next;
  text_at_focus_ = c ? c->text_of("text") : std::string();
  if (old) {
    // Leaving an edit whose text changed raises modified first.
    if (old->kind() == rt::ObjectKind::SingleLineEdit && old->text_of("text") != old_text)
      rt_.trigger(*old, rt::event::modified);
    // This is checked again because the modified script may have closed the window.
    if (open()) rt_.trigger(*old, rt::event::losefocus);
  }
  // A script of the control being left may have called setfocus. That call is followed here, once
  // the user's move is complete.
  follow_script_focus();
}

// Only a change to the window's focus property moves the focus, and it moves through focus(),
// which calls this again. A chain of setfocus calls is therefore followed until the property stops
// changing.
void WindowInput::follow_script_focus() {
  if (!open()) return;
  const std::string now = window_.text_of("focus");
  if (now == script_focus_) return;
  script_focus_ = now;
  // A target that is disabled or hidden is still recorded as followed, so it is not retried.
  if (rt::Control* target = window_.find_control(now); target && takes_input(*target)) focus(target);
}

// The text is set without raising modified here. Modified comes later, on Enter or when the focus
// leaves, by comparing with text_at_focus_.
bool WindowInput::type(rt::Control& edit, const std::string& text) {
  if (!takes_input(edit)) return false;
  focus(&edit);
  // When moving the focus closed the window, the action still counts as taken and the text is left
  // alone.
  if (!open()) return true;
  edit.set("text", text);
  return true;
}

KeyOutcome WindowInput::key(rt::Control& c, const KeyPress& k) {
  focus(&c);
  if (!open()) return KeyOutcome::Done;
  const rt::EventArgs args{{rt::Value(k.code), rt::Value(k.flags)}};
  if (auto* list = dynamic_cast<rt::DataWindowControl*>(&c)) {
    // had_script decides below whether the list's key script or this code handles Enter, Escape
    // and Space.
    const bool had_script = rt_.trigger(c, rt::event::dw_keydown, args).had_script;
    follow_script_focus();
    if (!open()) return KeyOutcome::Done;
    rt::DataWindow& dw = list->dw();
    // The row and the row count are read after the key script has run, so a row change made by the
    // script is the starting point.
    if (auto target = navigation_target(k.code, dw.getrow(), dw.rowcount(), rows_per_line(*list), k.page_lines)) {
      if (k.in_cell_editor) accept_edit(*list);  // the editor the key came from lets go of its text first
      if (!open()) return KeyOutcome::Done;
      // Moving to another row keeps the field of the current item. Before the user has moved in
      // the list, its first shown column is used.
      const std::string field = current_field(*list);
      move_to(*list, *target, field.empty() ? first_field(*list) : field);
      return KeyOutcome::Done;
    }
    if (k.code == rt::key::enter || k.code == rt::key::escape) {
      // A key script owns these keys; a cell editor closes on them; else the window takes them.
      if (!had_script && !k.in_cell_editor) k.code == rt::key::enter ? enter() : escape();
      return KeyOutcome::Done;
    }
    if (k.code == rt::key::space && !k.in_cell_editor) {
      // A key script owns Space; else on a tick list it ticks the current item as a click on its box does.
      if (!had_script && check_box_column(*list) && dw.getrow() > 0) tick(*list, dw.getrow());
      // Space on a plain list with no key script falls through to Unhandled.
      if (had_script || check_box_column(*list)) return KeyOutcome::Done;
    }
    return KeyOutcome::Unhandled;
  }
  if (c.kind() == rt::ObjectKind::SingleLineEdit) {
    rt_.trigger(c, rt::event::sle_keydown, args);
    follow_script_focus();
    if (!open()) return KeyOutcome::Done;
    // An edit takes no Escape of its own: after its key script the window has it (cancel or close).
    if (k.code == rt::key::escape) {
      escape();
      return KeyOutcome::Done;
    }
    if (focused() != &c) return KeyOutcome::Done;  // the script moved on: the key did its work
    if (k.code == rt::key::enter) {
      // Enter reports the changed text as leaving the edit does, and stays in the edit.
      if (c.text_of("text") != text_at_focus_) {
        text_at_focus_ = c.text_of("text");
        rt_.trigger(c, rt::event::modified);
        follow_script_focus();
      }
      if (open() && focused() == &c) enter();
      return KeyOutcome::Done;
    }
    return KeyOutcome::Unhandled;
  }
  // The second key-down event is raised only when the first one has no script.
  if (!rt_.trigger(c, rt::event::button_keydown, args).had_script) rt_.trigger(c, rt::event::button_keydown2, args);
  follow_script_focus();
  if (!open() || focused() != &c) return KeyOutcome::Done;
  // Space clicks any control that takes input and reaches here, check boxes included. Enter clicks
  // only buttons, so Enter on a check box goes to enter().
  if ((k.code == rt::key::space || (k.code == rt::key::enter && is_button(c))) && takes_input(c)) {
    click(c);
    return KeyOutcome::Done;
  }
  if (k.code == rt::key::enter) {
    enter();
    return KeyOutcome::Done;
  }
  if (k.code == rt::key::escape) {
    escape();
    return KeyOutcome::Done;
  }
  return KeyOutcome::Unhandled;
}

void WindowInput::enter() {
  if (!open()) return;
  if (rt::Control* f = focused(); f && is_button(*f) && takes_input(*f)) {
    click(*f);
    return;
  }
  // The first button marked default, in the window's control order, is clicked.
  for (const auto& c : window_.controls()) {
    if (c->flag("default", false) && is_button(*c) && takes_input(*c)) {
      click(*c);
      return;
    }
  }
}

void WindowInput::escape() {
  if (!open()) return;
  // The first enabled, visible cancel button in control order is clicked. Only when there is none
  // is the window asked to close.
  for (const auto& c : window_.controls()) {
    if (c->flag("cancel", false) && is_button(*c) && takes_input(*c)) {
      click(*c);
      return;
    }
  }
  close();
}

bool WindowInput::close() {
  if (!open()) return true;
  // Moving the focus away raises modified and losefocus for the control being left. Those scripts
  // may close the window themselves, which is why open() is checked again.
  focus(nullptr);
  if (!open()) return true;
  return rt_.close_window(window_, std::nullopt);
}

bool WindowInput::click(rt::Control& c) {
  // A list clicked as a whole goes to click_list with row 0, so it raises clicked but never moves
  // its row. Only its enabled flag is checked.
  if (auto* list = dynamic_cast<rt::DataWindowControl*>(&c)) return click_list(*list, 0, "datawindow");
  if (!takes_input(c)) return false;
  focus(&c);
  if (!open()) return true;
  click_button(c);
  return true;
}

void WindowInput::click_button(rt::Control& c) {
  // The check box toggles before clicked is raised, so its script reads the new state.
  if (c.kind() == rt::ObjectKind::CheckBox) c.set("checked", !c.flag("checked", false));
  rt_.trigger(c, rt::event::clicked);
  follow_script_focus();
}

bool WindowInput::press_list(rt::DataWindowControl& c, int64_t row, const std::string& field, int64_t x, int64_t y) {
  // Only the enabled flag is checked here. A hidden list still takes the press.
  if (!c.flag("enabled", true)) return false;
  focus(&c);
  if (!open()) return true;
  // The band is "detail" when a field was hit, and empty otherwise.
  rt_.trigger(c, rt::event::dw_clicked, mouse_args(x, y, row, field, field.empty() ? std::string() : "detail"));
  follow_script_focus();
  return true;
}

bool WindowInput::click_list(rt::DataWindowControl& c, int64_t row, const std::string& field, int64_t x, int64_t y) {
  if (!press_list(c, row, field, x, y)) return false;
  // The row moves only for a row between 1 and rowcount. A click on the list as a whole
  // ("datawindow") lands on its first shown column.
  if (open() && row > 0 && row <= c.dw().rowcount()) move_to(c, row, field == "datawindow" ? first_field(c) : field);
  return true;
}

bool WindowInput::double_click_list(rt::DataWindowControl& c, int64_t row, const std::string& object, int64_t x,
                                    int64_t y) {
  if (!c.flag("enabled", true)) return false;
  focus(&c);
  if (!open()) return true;
  rt_.trigger(c, rt::event::dw_doubleclicked, mouse_args(x, y, row, object, row > 0 ? "detail" : "header"));
  follow_script_focus();
  return true;
}

bool WindowInput::click_header(rt::DataWindowControl& c, const std::string& object) {
  if (!c.flag("enabled", true)) return false;
  focus(&c);
  if (!open()) return true;
  // A header click carries position 0,0 and row 0.
  rt_.trigger(c, rt::event::dw_clicked, mouse_args(0, 0, 0, object, "header"));
  follow_script_focus();
  return true;
}

bool WindowInput::tick(rt::DataWindowControl& c, int64_t row) {
  const rt::ColumnDef* box = check_box_column(c);
  // A bad row, a disabled list or a list without a check box column returns false before the focus
  // moves.
  if (!box || row < 1 || row > c.dw().rowcount() || !c.flag("enabled", true)) return false;
  std::optional<rt::Value> now = c.dw().getitem(row, box->name);
  // Only the exact on value counts as ticked. A null or any other value becomes the on value; for
  // example, with on "1" and off "0", both "0" and null are set to "1".
  const bool on = now && !now->is_null() && now->to_text() == box->edit.on_value;
  focus(&c);
  if (!open()) return true;
  // On an n-up line the edit names the box field for the row's position. With one row per line the
  // field is "".
  const std::string field = rows_per_line(c) > 1 ? check_box_field(c, row) : std::string();
  c.dw().set_edit_text(row, c.dw().column_number(box->name), on ? box->edit.off_value : box->edit.on_value, field);
  // The edit is accepted at once, so itemchanged runs as it does for a click on the box.
  accept_edit(c);
  return true;
}

void WindowInput::move_to(rt::DataWindowControl& c, int64_t row, const std::string& field) {
  focus(&c);
  if (!open()) return;
  rt::DataWindow& dw = c.dw();
  // The list scrolls only when the row differs from the current one.
  if (row != dw.getrow()) dw.scrolltorow(row);
  follow_script_focus();
  if (!open() || dw.getrow() != row || field.empty()) return;  // the engine kept another row
  // operator[] creates an entry with row 0, so the first move in a list always announces its item.
  Item& item = items_[c.name()];
  // A repeated move to the same row and field raises nothing. forget_item zeroes the row so that
  // the next move announces it.
  if (item.row == row && item.field == field) return;
  item = Item{row, field};
  rt_.trigger(c, rt::event::itemfocuschanged, rt::EventArgs{{rt::Value(row)}, field, "detail"});
  follow_script_focus();
}

bool WindowInput::edit_cell(rt::DataWindowControl& c, int64_t row, int column, const std::string& text,
                            const std::string& field) {
  if (!c.flag("enabled", true) || c.dw().read_only()) return false;
  const rt::DataObjectDef* def = c.dw().def();
  // Column is 1-based and must be within the definition's columns.
  if (!def || column < 1 || static_cast<size_t>(column) > def->columns.size()) return false;
  // Row focus and item focus events run before the text is set. move_to may leave another row
  // current, and set_edit_text still targets row.
  move_to(c, row, def->columns[column - 1].name);
  if (!open()) return true;
  c.dw().set_edit_text(row, column, text, field);
  accept_edit(c);
  return true;
}

void WindowInput::accept_edit(rt::DataWindowControl& c) {
  // Accepttext runs only when there is a pending edit.
  if (!open() || !c.dw().pending_edit()) return;
  c.dw().accepttext();
  follow_script_focus();
}

// Returns "" for a list the user has not moved in yet.
std::string WindowInput::current_field(const rt::DataWindowControl& c) const {
  auto it = items_.find(c.name());
  return it == items_.end() ? std::string() : it->second.field;
}

// Returns the first column on screen, else the first column. With no definition or no columns it
// returns "datawindow", the same name click() uses for the whole list.
std::string WindowInput::first_field(const rt::DataWindowControl& c) {
  if (const rt::DataObjectDef* def = c.dw().def()) {
    for (const auto& col : def->columns)
      if (col.on_screen()) return col.name;
    if (!def->columns.empty()) return def->columns.front().name;
  }
  return "datawindow";
}

// Ticking on a text click applies only to n-up lists with a check box column. The field must be a
// shown, protected column other than the box itself; an unknown field never ticks.
bool WindowInput::ticks_on_click(const rt::DataWindowControl& c, const std::string& field) {
  const rt::DataObjectDef* def = c.dw().def();
  if (!def || rows_per_line(c) < 2 || !check_box_column(c)) return false;
  const int index = def->column_index(field);
  if (index < 0) return false;
  const rt::ColumnDef& col = def->columns[static_cast<size_t>(index)];
  return col.on_screen() && col.protect && col.edit.kind != rt::EditStyle::Kind::CheckBox;
}

// Returns the first check box column in definition order; any later ones are ignored.
const rt::ColumnDef* WindowInput::check_box_column(const rt::DataWindowControl& c) {
  const rt::DataObjectDef* def = c.dw().def();
  if (!def) return nullptr;
  for (const rt::ColumnDef& col : def->columns)
    if (col.edit.kind == rt::EditStyle::Kind::CheckBox) return &col;
  return nullptr;
}

std::string WindowInput::check_box_field(const rt::DataWindowControl& c, int64_t row) {
  const rt::ColumnDef* box = check_box_column(c);
  if (!box) return {};
  const int n = rows_per_line(c);
  // Example with 3 to a line: row 5 gives (5 - 1) % 3 + 1 = 2, so the name ends in "_2". Row 3
  // gives "_3", and row 4 starts the next line with "_1".
  return n > 1 ? box->name + "_" + std::to_string((row - 1) % n + 1) : box->name;
}

}  // namespace qf::input
