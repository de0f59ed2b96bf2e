// sharedata and getchild: two views over one row set (ticks, filter and highlight shared, current
// rows separate), ending the sharing from either side, and drop-down children filled from stored rows.
#include <gtest/gtest.h>

#include <memory>

#include "tests/runtime/datawindow_fixtures.h"

namespace qf::rt {
namespace {

using testing::column;
using testing::column_texts;

// A caller's member list: a tick and a name; three of six rows ticked.
const char* register_members() {
  DataObjectDef d;
  d.name = "t_dw_members";
  d.columns = {column("checked", ColumnType::Number), column("personname", ColumnType::Char, 30)};
  // Rows 1, 3 and 5 are ticked; the names starting with 王 are rows 1, 2 and 6.
  const std::pair<int, const char*> rows[] = {{1, "王一"}, {0, "王二"}, {1, "李三"},
                                              {0, "李四"}, {1, "张五"}, {0, "王六"}};
  for (auto [checked, name] : rows) d.stored_rows.push_back({Value(checked), Value(name)});
  DataObjectRegistry::instance().add(std::move(d));
  return "t_dw_members";
}

int64_t ticks(const DataWindow& dw, Buffer buffer) {
  int64_t n = 0;
  // Any buffer other than Primary is counted over filteredcount rows.
  int64_t rows = buffer == Buffer::Primary ? dw.rowcount() : dw.filteredcount();
  for (int64_t r = 1; r <= rows; ++r) n += dw.getitem(r, "checked", buffer)->to_double() == 1;
  return n;
}

class DataWindowSharing : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(caller.set_dataobject(register_members()));
    ASSERT_TRUE(dialog.set_dataobject("t_dw_members"));
    caller.set_listener(&caller_events);
    dialog.set_listener(&dialog_events);
    // The caller shares its rows with the dialog; every test starts from this shared state.
    ASSERT_EQ(caller.sharedata(dialog), 1);
  }
  DataWindow caller, dialog;
  testing::RecordingListener caller_events, dialog_events;
};

TEST_F(DataWindowSharing, TicksSetThroughOneViewShowInTheOther) {
  EXPECT_EQ(dialog.rowcount(), 6);
  // A write through the dialog lands in the shared rows. The caller sees the value and status, and
  // both listeners hear row_changed for row 2.
  EXPECT_EQ(dialog.setitem(2, "checked", Value(int64_t{1})), 1);
  EXPECT_EQ(caller.getitem(2, "checked")->to_double(), 1);
  EXPECT_EQ(caller.row_status(2), ItemStatus::DataModified);
  EXPECT_EQ(caller_events.changed, (std::vector<int64_t>{2}));
  EXPECT_EQ(dialog_events.changed, (std::vector<int64_t>{2}));
}

TEST_F(DataWindowSharing, FilterAppliesToBothAndHeldBackTicksStillCount) {
  // Filtering through the dialog filters the caller too: rows 1, 2 and 6 stay and 3 go to the
  // filter buffer. The ticks add up to 3 (王一 shown; 李三 and 张五 held back).
  ASSERT_EQ(dialog.setfilter("personname like '王%'"), 1);
  dialog.filter();
  EXPECT_EQ(caller.rowcount(), 3);
  EXPECT_EQ(caller.filteredcount(), 3);
  EXPECT_EQ(ticks(dialog, Buffer::Primary) + ticks(dialog, Buffer::Filter), 3);
  // Ticking the three shown rows adds 王二 and 王六, giving 5. After the filter is cleared, only 李四
  // stays unticked, in the original order.
  for (int64_t r = 1; r <= dialog.rowcount(); ++r) dialog.setitem(r, "checked", Value(int64_t{1}));
  EXPECT_EQ(ticks(dialog, Buffer::Primary) + ticks(dialog, Buffer::Filter), 5);
  dialog.setfilter("");
  dialog.filter();
  EXPECT_EQ(column_texts(caller, "checked"), (std::vector<std::string>{"1", "1", "1", "0", "1", "1"}));
  // Each filter() call resets the rows, and the caller hears it as well.
  EXPECT_GE(caller_events.resets, 2);
}

TEST_F(DataWindowSharing, EachViewKeepsItsOwnCurrentRowButSharesTheHighlight) {
  dialog.setrow(4);
  EXPECT_EQ(caller.getrow(), 1);
  dialog.selectrow(4, true);
  EXPECT_TRUE(caller.isselected(4));
  // sharedata makes row 1 current in the dialog, and setrow(4) follows. The caller hears neither,
  // because each view has its own current row.
  EXPECT_EQ(dialog_events.focus, (std::vector<int64_t>{1, 4}));  // sharedata starts it at row 1
  EXPECT_TRUE(caller_events.focus.empty());
}

TEST_F(DataWindowSharing, SharingNeedsTheSameObject) {
  DataWindow other;
  other.set_dataobject(testing::register_parm_presets());
  // Sharing fails with a different object and with itself, and the other DataWindow keeps its 11
  // rows.
  EXPECT_EQ(caller.sharedata(other), -1);
  EXPECT_EQ(caller.sharedata(caller), -1);
  EXPECT_EQ(other.rowcount(), 11);
}

TEST_F(DataWindowSharing, SharingOffOnTheSecondaryEmptiesOnlyIt) {
  // Ending sharing on the secondary empties only that view. A second call answers -1, and rows
  // inserted afterwards stay in the dialog alone.
  EXPECT_EQ(dialog.sharedataoff(), 1);
  EXPECT_EQ(dialog.rowcount(), 0);
  EXPECT_EQ(dialog.getrow(), 0);
  EXPECT_EQ(caller.rowcount(), 6);
  EXPECT_EQ(dialog.sharedataoff(), -1);
  dialog.insertrow(0);
  EXPECT_EQ(caller.rowcount(), 6);
}

TEST_F(DataWindowSharing, SharingOffOnThePrimaryEmptiesEverySecondary) {
  DataWindow third;
  third.set_dataobject("t_dw_members");
  caller.sharedata(third);
  // Ending it on the primary empties every secondary, while the primary keeps the six rows.
  EXPECT_EQ(caller.sharedataoff(), 1);
  EXPECT_EQ(dialog.rowcount() + third.rowcount(), 0);
  EXPECT_EQ(caller.rowcount(), 6);
}

TEST_F(DataWindowSharing, TheRowsOutliveThePrimary) {
  auto primary = std::make_unique<DataWindow>();
  primary->set_dataobject("t_dw_members");
  DataWindow secondary;
  secondary.set_dataobject("t_dw_members");
  primary->sharedata(secondary);
  primary->setitem(1, "personname", Value("改"));
  // After the primary is destroyed, the secondary still holds the rows, including the primary's
  // edit, and can write to them.
  primary.reset();
  EXPECT_EQ(secondary.rowcount(), 6);
  EXPECT_EQ(secondary.getitem(1, "personname")->str(), "改");
  EXPECT_EQ(secondary.setitem(1, "checked", Value(int64_t{0})), 1);  // no view left dangling
}

TEST(DataWindowChild, DropDownChildIsFilledFromStoredRowsAndFilters) {
  testing::register_parm_presets();
  DataObjectDef d;
  d.name = "t_dw_parmgrid";
  d.columns = {column("parmid", ColumnType::Long), column("parmvalue", ColumnType::Char, 50)};
  // The drop-down names the child object t_dw_parm, which gets its rows from that object's stored
  // rows.
  d.columns[1].edit = EditStyle::dropdown("t_dw_parm", "parmvalue", "parmvalue");
  DataObjectRegistry::instance().add(std::move(d));

  DataWindow grid;
  grid.set_dataobject("t_dw_parmgrid");
  // getchild ignores case and answers the same child each time. It answers null for a column
  // without a drop-down and for an unknown name.
  DataWindow* child = grid.getchild("ParmValue");
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(grid.getchild("parmvalue"), child);  // made once
  EXPECT_EQ(grid.getchild("parmid"), nullptr);
  EXPECT_EQ(grid.getchild("nosuch"), nullptr);
  // Each case filters the child again; parmid 4 has no presets, and the empty filter shows all 11
  // in stored order.
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"parmid=2", {"是", "否"}},
      {"parmid=6", {"5", "当天", "不提醒"}},
      {"parmid=4", {}},
      {"", {"50", "全部", "是", "否", "每个月末", "每个季末", "每个年末", "不自动整理", "5", "当天", "不提醒"}},
  };
  for (const auto& [filter, values] : cases) {
    ASSERT_EQ(child->setfilter(filter), 1);
    child->filter();
    EXPECT_EQ(column_texts(*child, "parmvalue"), values) << filter;
  }
}

}  // namespace
}  // namespace qf::rt
