// The DataWindow's buffers and items: inserting, deleting, resetting, item conversion, row and item
// status, the current row and its notifications, the highlight, and accepttext with the
// itemchanged hook.
#include <gtest/gtest.h>

#include "tests/runtime/datawindow_fixtures.h"

namespace qf::rt {
namespace {

using testing::column_texts;
using testing::fill;

class DataWindowRows : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both objects are registered before every test, because several tests open t_dw_parm in a
    // second DataWindow.
    testing::register_people();
    testing::register_parm_presets();
    ASSERT_TRUE(dw.set_dataobject("T_DW_PEOPLE"));  // names are case-insensitive
  }
  DataWindow dw;
};

TEST_F(DataWindowRows, UnknownObjectLeavesNoObjectAndEveryCallFailsQuietly) {
  DataWindow none;
  // With no object loaded, def() stays null, every row or item call answers -1, and describe
  // answers "!".
  EXPECT_FALSE(none.set_dataobject("no_such_object"));
  EXPECT_EQ(none.def(), nullptr);
  EXPECT_EQ(none.insertrow(0), -1);
  EXPECT_EQ(none.setitem(1, 1, Value("x")), -1);
  EXPECT_EQ(none.setfilter("1=1"), -1);
  EXPECT_EQ(none.describe("DataWindow.Table.Select"), "!");
  EXPECT_EQ(none.retrieve(), -1);
}

TEST_F(DataWindowRows, InsertRowAppendsOrInsertsBeforeAndRejectsBadPositions) {
  // After two rows, insertrow(2) puts the new row before "b", giving a, new, b. insertrow(0) then
  // appends as row 4.
  fill(dw, {{"1", "a"}, {"2", "b"}});
  EXPECT_EQ(dw.insertrow(2), 2);
  dw.setitem(2, "name", Value("between"));
  EXPECT_EQ(dw.insertrow(0), 4);
  // With four rows, position 6 and any negative position are rejected with -1.
  EXPECT_EQ(dw.insertrow(6), -1);
  EXPECT_EQ(dw.insertrow(-1), -1);
  EXPECT_EQ(column_texts(dw, "name"), (std::vector<std::string>{"a", "between", "b", "-"}));
}

TEST_F(DataWindowRows, DeleteRowKeepsRetrievedRowsForUpdateAndDiscardsNewOnes) {
  DataWindow parm;
  ASSERT_TRUE(parm.set_dataobject("t_dw_parm"));
  ASSERT_EQ(parm.rowcount(), 11);
  // Stored rows start as NotModified, so deleting one keeps it for a later update.
  EXPECT_EQ(parm.row_status(1), ItemStatus::NotModified);  // stored rows count as retrieved
  // Deleting the retrieved row 2 ("全部") moves it to the delete buffer as row 1 there, and "是"
  // moves up to row 2.
  EXPECT_EQ(parm.deleterow(2), 1);
  EXPECT_EQ(parm.rowcount(), 10);
  EXPECT_EQ(parm.deletedcount(), 1);
  EXPECT_EQ(parm.getitem(1, "parmvalue", Buffer::Delete)->str(), "全部");
  EXPECT_EQ(parm.getitem(2, "parmvalue")->str(), "是");

  fill(dw, {{"1", "a"}});
  // A row that was only inserted is dropped outright, so the delete buffer stays empty. The next
  // delete finds no row 1 and answers -1.
  EXPECT_EQ(dw.deleterow(1), 1);
  EXPECT_EQ(dw.deletedcount(), 0);
  EXPECT_EQ(dw.deleterow(1), -1);
}

TEST_F(DataWindowRows, ResetDiscardsEveryBuffer) {
  DataWindow parm;
  parm.set_dataobject("t_dw_parm");
  // The filter keeps the two parmid = 1 rows and moves the other nine to the filter buffer.
  // deleterow(1) then moves one kept row to the delete buffer.
  parm.setfilter("parmid = 1");
  parm.filter();
  parm.deleterow(1);
  ASSERT_EQ(parm.filteredcount(), 9);
  // reset empties all three buffers and leaves no current row.
  EXPECT_EQ(parm.reset(), 1);
  EXPECT_EQ(parm.rowcount() + parm.filteredcount() + parm.deletedcount(), 0);
  EXPECT_EQ(parm.getrow(), 0);
  EXPECT_EQ(parm.insertrow(0), 1);  // the store is usable again after a reset
}

TEST_F(DataWindowRows, SetItemConvertsToTheColumnType) {
  fill(dw, {{"1", "a"}});
  struct Case {
    const char* column;
    Value input;
    int result;
    const char* text;  // getitem afterwards as text, "-" for null
  };
  // Every case writes row 1 in turn, so a rejected value (-1) is checked against the value the
  // case before left. A double is rounded to the whole-number column, so 3.6 gives 4. Empty text
  // becomes null in the number, decimal and date columns, but stays empty text in the char column.
  const Case cases[] = {
      {"id", Value("42"), 1, "42"},
      {"id", Value(" 7 "), 1, "7"},
      {"id", Value(3.6), 1, "4"},
      {"id", Value("4x"), -1, "4"},  // rejected: the previous value stays
      {"id", Value(""), 1, "-"},
      {"name", Value(int64_t{12}), 1, "12"},
      {"name", Value(""), 1, ""},  // text columns keep the empty text
      {"name", Value(), 1, "-"},
      {"score", Value("12.5"), 1, "12.5"},
      {"score", Value(int64_t{3}), 1, "3"},
      {"score", Value("abc"), -1, "3"},
      {"born", Value("2024-02-29"), 1, "2024-02-29"},
      {"born", Value("yesterday"), -1, "2024-02-29"},
      {"born", Value(Date::from_ymd(1999, 12, 31)), 1, "1999-12-31"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.column) + " <- " + c.input.to_text());
    EXPECT_EQ(dw.setitem(1, c.column, c.input), c.result);
    auto v = dw.getitem(1, c.column);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->is_null() ? "-" : v->to_text(), c.text);
  }
  // The last born case stored a Date, and the empty-text case left id null.
  EXPECT_EQ(dw.getitem(1, "born")->type(), Type::Date);
  EXPECT_EQ(dw.getitem(1, "id")->type(), Type::Null);
  // Row 2 does not exist, and column 5 is past the four data columns, so the computed rowno cannot
  // be set by number.
  EXPECT_EQ(dw.setitem(2, "name", Value("x")), -1);
  EXPECT_EQ(dw.setitem(1, "nosuch", Value("x")), -1);
  EXPECT_EQ(dw.setitem(1, 5, Value("x")), -1);
  EXPECT_FALSE(dw.getitem(0, "name"));
  EXPECT_FALSE(dw.getitem(1, "nosuch"));
}

TEST_F(DataWindowRows, StatusTracksChangesAndKeepsTheRetrievedValue) {
  DataWindow parm;
  parm.set_dataobject("t_dw_parm");
  EXPECT_EQ(parm.modifiedcount(), 0);
  // Two edits of the same cell still leave a single change. The value passed as the fourth
  // argument is the one kept from retrieval, "是".
  parm.setitem(3, "parmvalue", Value("Y"));
  parm.setitem(3, "parmvalue", Value("YY"));
  EXPECT_EQ(parm.row_status(3), ItemStatus::DataModified);
  EXPECT_EQ(parm.item_status(3, 1), ItemStatus::DataModified);
  EXPECT_EQ(parm.item_status(3, 2), ItemStatus::NotModified);
  EXPECT_EQ(parm.getitem(3, "parmvalue", Buffer::Primary, true)->str(), "是");
  EXPECT_EQ(parm.getitem(3, "parmvalue")->str(), "YY");
  // For an unedited row, the value kept from retrieval is the current one.
  EXPECT_EQ(parm.getitem(4, "parmvalue", Buffer::Primary, true)->str(), "否");  // unchanged: current

  // A new row counts as modified only once a value is written, and its value kept from retrieval
  // is null.
  int64_t fresh = parm.insertrow(0);
  EXPECT_EQ(parm.row_status(fresh), ItemStatus::New);
  EXPECT_EQ(parm.modifiedcount(), 1);  // a new row without values is not a change
  parm.setitem(fresh, "parmid", Value(int64_t{9}));
  EXPECT_EQ(parm.row_status(fresh), ItemStatus::NewModified);
  EXPECT_TRUE(parm.getitem(fresh, "parmid", Buffer::Primary, true)->is_null());
  EXPECT_EQ(parm.modifiedcount(), 2);

  // Rows held back by the filter still count.
  parm.setfilter("parmid = 1");
  parm.filter();
  EXPECT_EQ(parm.modifiedcount(), 2);

  // reset_update clears the statuses in the filter buffer as well.
  parm.reset_update();
  EXPECT_EQ(parm.modifiedcount(), 0);
  EXPECT_EQ(parm.row_status(3, Buffer::Filter), ItemStatus::NotModified);
}

TEST_F(DataWindowRows, CurrentRowNotifiesOnlyWhenItChanges) {
  testing::RecordingListener events;
  dw.set_listener(&events);
  // Trace of the expected focus events: 1 from the first row; nothing for setrow(1); 3 for
  // setrow(3); nothing for scrolltorow(99), which clamps to 3; 1 for scrolltorow(-5); 2 when
  // insertrow(1) pushes the current row down; 4 for setrow(4); 3 after deleting it; 0 on reset.
  fill(dw, {{"1", "a"}});  // the first row of an empty DataWindow becomes current
  fill(dw, {{"2", "b"}, {"3", "c"}});
  EXPECT_EQ(dw.setrow(1), 1);  // unchanged: no event
  EXPECT_EQ(dw.setrow(3), 1);
  EXPECT_EQ(dw.setrow(4), -1);
  EXPECT_EQ(dw.setrow(0), -1);
  EXPECT_EQ(dw.scrolltorow(99), 1);  // clamped to the last row, which is current already
  EXPECT_EQ(dw.scrolltorow(-5), 1);  // clamped to row 1
  EXPECT_EQ(dw.insertrow(1), 1);     // the focused row moves down with its row
  EXPECT_EQ(dw.getrow(), 2);
  EXPECT_EQ(dw.getitem(dw.getrow(), "name")->str(), "a");
  dw.setrow(4);
  // deleterow(0) deletes the current row (4 of 4), and focus falls back to the new last row, 3.
  dw.deleterow(0);  // the current row; the focus stays within the rows
  EXPECT_EQ(dw.getrow(), 3);
  dw.reset();
  EXPECT_EQ(events.focus, (std::vector<int64_t>{1, 3, 1, 2, 4, 3, 0}));
}

TEST_F(DataWindowRows, SelectRowHighlightsAndZeroClearsAll) {
  fill(dw, {{"1"}, {"2"}, {"3"}, {"4"}});
  testing::RecordingListener events;
  dw.set_listener(&events);
  // row_changed fires for each row whose highlight changes. The expected list reads 2, 4 from
  // these calls, then 2, 4 again when the clear touches only the highlighted rows, then 1 to 4
  // when selecting all. The failed selectrow(5) fires nothing.
  EXPECT_EQ(dw.selectrow(2, true), 1);
  EXPECT_EQ(dw.selectrow(4, true), 1);
  EXPECT_EQ(dw.selectrow(5, true), -1);
  // getselectedrow(n) answers the first highlighted row after n, or 0 when there is none.
  EXPECT_EQ(dw.getselectedrow(0), 2);
  EXPECT_EQ(dw.getselectedrow(2), 4);
  EXPECT_EQ(dw.getselectedrow(4), 0);
  EXPECT_EQ(dw.selectrow(0, false), 1);
  EXPECT_FALSE(dw.isselected(2) || dw.isselected(4));
  EXPECT_EQ(dw.selectrow(0, true), 1);
  EXPECT_TRUE(dw.isselected(1) && dw.isselected(3));
  EXPECT_EQ(events.changed, (std::vector<int64_t>{2, 4, 2, 4, 1, 2, 3, 4}));
}

// What the itemchanged hook does, as a script would.
struct HookPlan {
  // The hook's return value: from the cases, 0 accepts and applies the text, 1 rejects it, and 2
  // accepts without applying.
  int answer = 0;
  // Written into the edited cell from inside the hook; the cases show this write wins over the
  // accepted text.
  const char* set_instead = nullptr;  // a setitem on the edited cell inside the hook
  // Calls accepttext again from inside the hook.
  bool nested_accept = false;
};

// The hook; records what it saw.
struct Hook {
  HookPlan plan;
  DataWindow* dw = nullptr;
  std::string seen_text;
  std::string seen_field;
  std::string value_during_hook;
  int nested_result = 0;
  // The engine hands back the context pointer given to set_itemchanged_hook as owner; here it is
  // the Hook itself.
  static int call(void* owner, int64_t row, int column, const std::string& text) {
    Hook& h = *static_cast<Hook*>(owner);
    h.seen_text = text;
    h.seen_field = h.dw->edit_in_validation() ? h.dw->edit_in_validation()->field : "<none>";
    if (h.plan.nested_accept) h.nested_result = h.dw->accepttext();
    // Read before any write of set_instead, it shows the cell still holds its previous value while
    // the hook decides.
    h.value_during_hook = h.dw->getitem(row, column)->to_text();
    if (h.plan.set_instead) h.dw->setitem(row, column, Value(h.plan.set_instead));
    return h.plan.answer;
  }
};

TEST_F(DataWindowRows, AcceptTextAsksTheHookAndAppliesByItsAnswer) {
  fill(dw, {{"1", "old"}});
  struct Case {
    const char* label;
    HookPlan plan;
    int result;
    const char* after;
  };
  const Case cases[] = {
      {"accept", {0, nullptr, false}, 1, "new"},
      {"reject", {1, nullptr, false}, -1, "old"},
      {"accept without applying", {2, nullptr, false}, 1, "old"},
      {"script sets the cell itself", {0, "fixed", false}, 1, "fixed"},
      {"nested accepttext sees the old value", {0, nullptr, true}, 1, "new"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The cell is restored and a fresh Hook is installed for each case, so one case's answer or
    // write cannot leak into the next.
    dw.setitem(1, "name", Value("old"));
    Hook hook;
    hook.plan = c.plan;
    hook.dw = &dw;
    dw.set_itemchanged_hook(&Hook::call, &hook);
    // Queues an edit of row 1, column 2, made in the repeat field name_2. The cases expect it to
    // be cleared after every accepttext, whatever the answer.
    dw.set_edit_text(1, 2, "new", "name_2");
    EXPECT_EQ(dw.accepttext(), c.result);
    EXPECT_EQ(hook.seen_text, "new");
    EXPECT_EQ(hook.seen_field, "name_2");
    EXPECT_EQ(dw.edit_in_validation(), nullptr);
    EXPECT_EQ(hook.value_during_hook, "old");
    EXPECT_EQ(dw.getitem(1, "name")->str(), c.after);
    EXPECT_FALSE(dw.pending_edit());
    if (c.plan.nested_accept) {
      // The nested accepttext answers 1, and the outer one still applies "new" once.
      EXPECT_EQ(hook.nested_result, 1);
    }
  }
}

TEST_F(DataWindowRows, AcceptTextRejectsTextOfTheWrongTypeWithoutAskingTheHook) {
  fill(dw, {{"5", "x"}});
  Hook hook;
  hook.dw = &dw;
  dw.set_itemchanged_hook(&Hook::call, &hook);
  // With no pending edit, accepttext answers 1 without calling the hook.
  EXPECT_EQ(dw.accepttext(), 1);  // nothing pending
  dw.set_edit_text(1, 1, "twelve");
  // "twelve" does not convert to the long column, so it is refused before the hook is asked
  // (seen_text stays empty) and id keeps 5.
  EXPECT_EQ(dw.accepttext(), -1);
  EXPECT_EQ(hook.seen_text, "");
  EXPECT_EQ(dw.getitem(1, "id")->as_long(), 5);
  dw.set_edit_text(1, 1, "12");
  // The default plan answers 0, so the valid text is applied.
  EXPECT_EQ(dw.accepttext(), 1);
  EXPECT_EQ(dw.getitem(1, "id")->as_long(), 12);
}

TEST_F(DataWindowRows, ComputedFieldsEvaluateAtTheRowsPosition) {
  fill(dw, {{"1"}, {"2"}, {"3"}});
  // rowno is getrow(), so row 2 gives 2. "ID" finds the id column in any case, and row 3 holds id
  // 3.
  EXPECT_EQ(dw.evaluate_field(2, "rowno")->as_long(), 2);
  EXPECT_EQ(dw.evaluate_field(3, "ID")->as_long(), 3);
  // Past the last row, or for an unknown field, there is no value.
  EXPECT_FALSE(dw.evaluate_field(4, "rowno"));
  EXPECT_FALSE(dw.evaluate_field(1, "nosuch"));
}

}  // namespace
}  // namespace qf::rt
