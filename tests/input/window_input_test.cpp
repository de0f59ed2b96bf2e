// The input layer on hand-made windows (no dialog module): where the focus starts, how navigation
// keys move the current row of one-row and n-up lists, and how ticks and keys change what the
// controls hold. The events scripts see are compared with the desktop's in tests/gui.
#include <gtest/gtest.h>
#include <algorithm>

#include "input/window_input.h"
#include "runtime/dataobject.h"
#include "runtime/services.h"
#include "runtime/window.h"

namespace {

using qf::input::KeyPress;
using qf::input::navigation_target;
using qf::input::WindowInput;
using qf::rt::ObjectKind;
namespace key = qf::rt::key;

class QuietServices final : public qf::rt::Services {
 public:
  int messagebox(const qf::rt::MessageBoxRequest&) override { return 1; }
  int browse_folder(const std::string&, std::string&) override { return 0; }
  void show_help(const std::string&, const std::string&) override {}
  void status_text(const std::string&) override {}
  void run_modal(qf::rt::Window&) override {}
};

TEST(NavigationTarget, MovesByRowsAndLinesWithinTheList) {
  struct Case {
    const char* name;
    int64_t code, current, rows;
    int per_line;
    std::optional<int64_t> target;
  };
  const Case cases[] = {
      {"down", key::down, 3, 10, 1, 4},
      {"up from the first row stays", key::up, 1, 10, 1, 1},
      {"down from the last row stays", key::down, 10, 10, 1, 10},
      {"no current row counts as the first", key::down, 0, 10, 1, 2},
      {"page down by the lines shown", key::page_down, 1, 100, 1, 21},
      {"home", key::home, 7, 10, 1, 1},
      {"end", key::end, 2, 10, 1, 10},
      {"left on a one-row line moves nothing", qf::rt::key::left, 3, 10, 1, std::nullopt},
      {"n-up down moves a whole line", key::down, 2, 10, 3, 5},
      {"n-up up moves a whole line", key::up, 5, 10, 3, 2},
      {"n-up down into a short last line stops at the last row", key::down, 6, 7, 3, 7},
      {"n-up right moves one row", qf::rt::key::right, 3, 10, 3, 4},
      {"n-up page down by lines of rows", key::page_down, 1, 200, 3, 61},
      {"empty list", key::down, 0, 0, 1, std::nullopt},
      {"not a navigation key", key::enter, 3, 10, 1, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(navigation_target(c.code, c.current, c.rows, c.per_line, 20), c.target);
  }
}

// A tick list of nine items, three to a line: a check box column beside a read-only name.
class TickList : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    qf::rt::DataObjectDef def;
    def.name = "t_input_ticks";
    qf::rt::ColumnDef box;
    box.name = "tno";
    box.width = 1;
    box.shown = true;
    box.edit = qf::rt::EditStyle::checkbox("1", "0");
    qf::rt::ColumnDef name;
    name.name = "tname";
    name.width = 20;
    name.shown = true;
    name.protect = true;
    def.columns = {box, name};
    def.style = qf::rt::DataObjectDef::Style::NUp;
    def.rows_per_line = 3;
    qf::rt::DataObjectRegistry::instance().add(def);
    def.name = "t_input_ticks_1up";
    def.style = qf::rt::DataObjectDef::Style::Grid;
    def.rows_per_line = 1;
    qf::rt::DataObjectRegistry::instance().add(std::move(def));
  }

  qf::rt::DataWindowControl& add_list(const char* name, const char* object) {
    auto made = rt.make_control(ObjectKind::DataWindow, "datawindow", name, id++);
    auto& list = dynamic_cast<qf::rt::DataWindowControl&>(w.add_control(std::move(made)));
    EXPECT_TRUE(list.set_dataobject(object));
    for (int i = 1; i <= 9; ++i) {
      const int64_t row = list.dw().insertrow(0);
      list.dw().setitem(row, "tno", qf::rt::Value("0"));
      list.dw().setitem(row, "tname", qf::rt::Value("item " + std::to_string(i)));
    }
    list.dw().setrow(1);
    return list;
  }
  qf::rt::Control& add(ObjectKind kind, const char* cls, const char* name) {
    return w.add_control(rt.make_control(kind, cls, name, id++));
  }
  std::string tick_of(qf::rt::DataWindowControl& list, int64_t row) { return list.dw().getitem(row, "tno")->to_text(); }

  QuietServices services;
  qf::rt::Runtime rt{services};
  qf::rt::Window& w = rt.create_host_window("w_input_test", nullptr);
  uint16_t id = 1;
};

TEST_F(TickList, AWindowOpensWithTheFocusInItsList) {
  add(ObjectKind::StaticText, "statictext", "st_1");
  auto& cancel = add(ObjectKind::CommandButton, "commandbutton", "cb_cancel");
  auto& all = add(ObjectKind::CheckBox, "checkbox", "cbx_all");
  EXPECT_EQ(WindowInput::initial_focus(w), &cancel);  // no list: the first control that takes input
  auto& list = add_list("dw_1", "t_input_ticks");
  EXPECT_EQ(WindowInput::initial_focus(w), &list);
  list.set("enabled", false);
  EXPECT_EQ(WindowInput::initial_focus(w), &cancel);
  w.set("focus", "cbx_all");  // the scripts chose while the window opened
  EXPECT_EQ(WindowInput::initial_focus(w), &all);
  EXPECT_EQ(WindowInput(rt, w).focused(), &all);
}

TEST_F(TickList, UpAndDownMoveAWholeLineOfAnNUpList) {
  auto& list = add_list("dw_1", "t_input_ticks");
  w.set_open(true);
  WindowInput in(rt, w);
  const struct {
    int64_t code;
    int64_t row;
  } steps[] = {{key::down, 4}, {key::down, 7}, {key::down, 9}, {qf::rt::key::left, 8}, {key::up, 5}, {key::home, 1}};
  for (const auto& s : steps) {
    in.key(list, KeyPress{.code = s.code});
    EXPECT_EQ(list.dw().getrow(), s.row) << "after key " << s.code;
  }
  // The move lands in the list's first shown field, the current item from then on.
  EXPECT_EQ(in.current_field(list), "tno");
}

TEST_F(TickList, TicksTheBoxOfTheRowsPosition) {
  auto& list = add_list("dw_1", "t_input_ticks");
  auto& plain = add_list("dw_2", "t_input_ticks_1up");
  w.set_open(true);
  WindowInput in(rt, w);
  EXPECT_EQ(WindowInput::check_box_field(list, 5), "tno_2");
  EXPECT_EQ(WindowInput::check_box_field(plain, 5), "tno");
  ASSERT_TRUE(in.tick(list, 5));
  EXPECT_EQ(tick_of(list, 5), "1");
  ASSERT_TRUE(in.tick(list, 5));
  EXPECT_EQ(tick_of(list, 5), "0");
  EXPECT_EQ(in.focused(), &list);
  // Clicking an item's name ticks it on a list of items side by side; not the box, not a grid.
  EXPECT_TRUE(WindowInput::ticks_on_click(list, "tname"));
  EXPECT_FALSE(WindowInput::ticks_on_click(list, "tno"));
  EXPECT_FALSE(WindowInput::ticks_on_click(plain, "tname"));
  list.set("enabled", false);
  EXPECT_FALSE(in.tick(list, 5));
  EXPECT_EQ(tick_of(list, 5), "0");
  EXPECT_FALSE(in.tick(plain, 10));  // no such row
}

TEST_F(TickList, SpaceTicksAFocusedCheckBoxUnlessItIsDisabled) {
  auto& box = add(ObjectKind::CheckBox, "checkbox", "cbx_all");
  auto& edit = add(ObjectKind::SingleLineEdit, "singlelineedit", "sle_1");
  w.set_open(true);
  WindowInput in(rt, w);
  in.key(box, KeyPress{.code = key::space});
  EXPECT_TRUE(box.flag("checked", false));
  EXPECT_EQ(in.focused(), &box);
  ASSERT_TRUE(in.type(edit, "王"));
  EXPECT_EQ(edit.text_of("text"), "王");
  EXPECT_EQ(in.focused(), &edit);
  box.set("enabled", false);
  in.key(box, KeyPress{.code = key::space});
  EXPECT_TRUE(box.flag("checked", false));
  EXPECT_FALSE(in.click(box));
  edit.set("visible", false);
  EXPECT_FALSE(in.type(edit, "李"));
  EXPECT_EQ(edit.text_of("text"), "王");
}

TEST_F(TickList, SpaceTicksTheCurrentItemOfATickList) {
  auto& list = add_list("dw_1", "t_input_ticks");
  w.set_open(true);
  WindowInput in(rt, w);
  in.key(list, KeyPress{.code = key::down});
  EXPECT_EQ(in.key(list, KeyPress{.code = key::space}), qf::input::KeyOutcome::Done);
  EXPECT_EQ(tick_of(list, 4), "1");
  in.key(list, KeyPress{.code = key::space});
  EXPECT_EQ(tick_of(list, 4), "0");
  // Typed into a cell editor, Space is text.
  EXPECT_EQ(in.key(list, KeyPress{.code = key::space, .in_cell_editor = true}), qf::input::KeyOutcome::Unhandled);
  EXPECT_EQ(tick_of(list, 4), "0");
}

TEST_F(TickList, EscapeInAnEditReachesTheWindow) {
  auto& edit = add(ObjectKind::SingleLineEdit, "singlelineedit", "sle_1");
  auto& cancel = add(ObjectKind::CommandButton, "commandbutton", "cb_cancel");
  w.set_open(true);
  WindowInput in(rt, w);
  in.type(edit, "王");
  cancel.set("cancel", true);  // the cancel button takes it: the window stays open (no script closes it here)
  EXPECT_EQ(in.key(edit, KeyPress{.code = key::escape}), qf::input::KeyOutcome::Done);
  EXPECT_TRUE(w.is_open());
  EXPECT_EQ(in.focused(), &cancel);
  cancel.set("cancel", false);        // else the window closes plainly
  const qf::rt::Window* window = &w;  // closed outside a script, the runtime releases it at once
  in.key(edit, KeyPress{.code = key::escape});
  EXPECT_TRUE(
      std::none_of(rt.windows().begin(), rt.windows().end(), [&](const auto& open) { return open.get() == window; }));
}

}  // namespace
