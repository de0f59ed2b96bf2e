// Filter, sort and find over a small person list with Chinese names, a decimal and a date column,
// each with a null: sort order (pinyin, nulls first, stability, several keys, computed row number),
// rows leaving for the filter buffer and returning to their places, and find in both directions.
#include <gtest/gtest.h>

#include "tests/runtime/datawindow_fixtures.h"

namespace qf::rt {
namespace {

using testing::column_texts;
using testing::fill;
using Ids = std::vector<std::string>;

// Each test starts from five rows holding ids 1 to 5 in insertion order; the empty score of id 2,
// the empty birth date of id 3 and the empty name of id 5 are the nulls that the sort cases place
// first.
class DataWindowFilterSort : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dw.set_dataobject(testing::register_people()));
    // Bytewise the names order 张 < 李 < 王 < 阿; by pinyin 阿 (a) < 李 (li) < 王 (wang) < 张 (zhang).
    fill(dw, {{"1", "张三", "12.5", "2000-01-01"},
              {"2", "李四", "", "1999-05-05"},
              {"3", "王五", "8", ""},
              {"4", "阿明", "12.5", "2001-01-01"},
              {"5", "", "3", "1990-01-01"}});
  }
  // Reads ids in primary-buffer order, so comparing the result checks both which rows remain and
  // their order.
  Ids ids() const { return column_texts(dw, "id"); }
  DataWindow dw;
};

TEST_F(DataWindowFilterSort, SortOrdersByTypeWithNullsFirstAndStableTies) {
  // Worked case for "score D, name A": the scores 12.5, 12.5, 8, 3 and null give ids 1 and 4 a
  // tie, which pinyin name order breaks as 阿明 (a) before 张三 (zhang), so the result is 4, 1, 3, 5,
  // 2.
  const std::pair<const char*, Ids> cases[] = {
      {"name A", {"5", "4", "2", "3", "1"}},
      {"name D", {"1", "3", "2", "4", "5"}},
      {"score A", {"2", "5", "3", "1", "4"}},
      {"score D", {"1", "4", "3", "5", "2"}},
      {"score D, name A", {"4", "1", "3", "5", "2"}},
      {"born a", {"3", "5", "2", "1", "4"}},
      {"#1 D", {"5", "4", "3", "2", "1"}},
      {"id", {"1", "2", "3", "4", "5"}},
      {"rowno A", {"1", "2", "3", "4", "5"}},  // the row number at each row's place: no change
      {"", {"1", "2", "3", "4", "5"}},
  };
  for (const auto& [spec, expected] : cases) {
    SCOPED_TRACE(spec);
    // A fresh list for each case means every sort begins from insertion order, so equal keys show
    // stability rather than the previous case's order.
    DataWindow fresh;
    fresh.set_dataobject("t_dw_people");
    fill(fresh, {{"1", "张三", "12.5", "2000-01-01"},
                 {"2", "李四", "", "1999-05-05"},
                 {"3", "王五", "8", ""},
                 {"4", "阿明", "12.5", "2001-01-01"},
                 {"5", "", "3", "1990-01-01"}});
    ASSERT_EQ(fresh.setsort(spec), 1);
    ASSERT_EQ(fresh.sort(), 1);
    EXPECT_EQ(column_texts(fresh, "id"), expected);
    // With no sort set, the describe call reports "?".
    EXPECT_EQ(fresh.describe("DataWindow.Table.Sort"), *spec ? spec : "?");
  }
}

TEST_F(DataWindowFilterSort, BadSortSpecIsRefusedAndTheOldOneKept) {
  ASSERT_EQ(dw.setsort("name D"), 1);
  // The rejected specs are an unknown column, an unknown direction, a column number past the last
  // column, column number zero, and a trailing extra word.
  for (const char* bad : {"nosuch A", "name X", "#9 A", "#0 A", "name A B"}) EXPECT_EQ(dw.setsort(bad), -1) << bad;
  EXPECT_EQ(dw.describe("DataWindow.Table.Sort"), "name D");
}

TEST_F(DataWindowFilterSort, SortSeesItemsChangedAndRowsAddedSinceTheLastSort) {
  dw.setsort("name A");
  dw.sort();
  ASSERT_EQ(ids(), (Ids{"5", "4", "2", "3", "1"}));
  // After the name sort, row 5 holds id 1.
  dw.setitem(5, "name", Value("巴"));  // id 1: zhang -> ba
  int64_t row = dw.insertrow(0);
  dw.setitem(row, "id", Value(int64_t{6}));
  dw.setitem(row, "name", Value("安"));  // an, after a
  dw.sort();
  // The second sort places 安 (an) just after 阿 (a), and the renamed id 1, now 巴 (ba), moves ahead
  // of 李 (li).
  EXPECT_EQ(ids(), (Ids{"5", "4", "6", "1", "2", "3"}));
}

TEST_F(DataWindowFilterSort, FilteredRowsReturnToTheirPlaces) {
  // The empty row inserted at position 2 takes id 9, so the later full listing shows where the
  // filtered rows come back.
  ASSERT_EQ(dw.insertrow(2), 2);
  dw.setitem(2, "id", Value(int64_t{9}));
  ASSERT_EQ(dw.setfilter("id < 3 OR id > 4"), 1);
  dw.filter();
  EXPECT_EQ(ids(), (Ids{"1", "9", "2", "5"}));
  EXPECT_EQ(dw.filteredcount(), 2);
  // Filtered rows keep their relative order in the filter buffer, so 王五 (id 3) is its first row.
  EXPECT_EQ(dw.getitem(1, "name", Buffer::Filter)->str(), "王五");
  ASSERT_EQ(dw.setfilter("id <= 3 OR id > 4"), 1);
  dw.filter();
  EXPECT_EQ(ids(), (Ids{"1", "9", "2", "3", "5"}));
  ASSERT_EQ(dw.setfilter(""), 1);
  dw.filter();
  EXPECT_EQ(ids(), (Ids{"1", "9", "2", "3", "4", "5"}));
  EXPECT_EQ(dw.describe("DataWindow.Table.Filter"), "?");
}

TEST_F(DataWindowFilterSort, FilterKeepsTheSortAndTheHighlight) {
  dw.setsort("name A");
  dw.sort();
  // After the sort, row 4 is id 3; that selection moves with the row to row 2 and back to row 4.
  dw.selectrow(4, true);  // id 3
  dw.setfilter("score > 5");
  dw.filter();
  EXPECT_EQ(ids(), (Ids{"4", "3", "1"}));  // null and 3 held back
  EXPECT_TRUE(dw.isselected(2));
  dw.setfilter("");
  dw.filter();
  EXPECT_EQ(ids(), (Ids{"5", "4", "2", "3", "1"}));
  EXPECT_EQ(dw.getselectedrow(0), 4);
}

TEST_F(DataWindowFilterSort, InvalidFilterIsRefusedAndTheOldOneStaysInForce) {
  ASSERT_EQ(dw.setfilter("id > 3"), 1);
  EXPECT_EQ(dw.setfilter("name like 'x"), -1);
  EXPECT_EQ(dw.setfilter("nosuch = 1"), -1);
  dw.filter();
  EXPECT_EQ(ids(), (Ids{"4", "5"}));
  EXPECT_EQ(dw.describe("DataWindow.Table.Filter"), "id > 3");
}

TEST_F(DataWindowFilterSort, FilterMovesTheCurrentRowIntoRange) {
  testing::RecordingListener events;
  dw.set_listener(&events);
  dw.setrow(5);
  dw.setfilter("id <= 2");
  dw.filter();
  EXPECT_EQ(dw.getrow(), 2);
  dw.setfilter("id > 100");
  dw.filter();
  EXPECT_EQ(dw.getrow(), 0);
  dw.setfilter("");
  dw.filter();
  EXPECT_EQ(dw.getrow(), 1);
  // Focus moves to row 5, then to 2 (the last row left), then to 0 (no rows left), then to 1; each
  // filter call counts as one reset.
  EXPECT_EQ(events.focus, (std::vector<int64_t>{5, 2, 0, 1}));
  EXPECT_EQ(events.resets, 3);
}

TEST_F(DataWindowFilterSort, FindSearchesForwardBackwardAndWithinTheRows) {
  struct Case {
    const char* expression;
    int64_t start, end, found;
  };
  const Case cases[] = {
      {"name = '王五'", 1, 5, 3}, {"score = 12.5", 2, 5, 4}, {"score = 12.5", 5, 1, 4}, {"score = 12.5", 3, 1, 1},
      {"id = 5", 1, 99, 5},       {"id = 1", 0, 5, 1},       {"id = 5", 99, 1, 5},      {"getrow() = 2", 1, 5, 2},
      {"isnull(score)", 1, 5, 2}, {"id > 10", 1, 5, 0},      {"id = 4", 1, 3, 0},       {"name = ", 1, 5, -1},
      {"nosuch = 1", 1, 5, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(dw.find(c.expression, c.start, c.end), c.found) << c.expression << " " << c.start << ".." << c.end;
  dw.reset();
  // On an empty list a valid expression finds 0, but a malformed one still returns -1.
  EXPECT_EQ(dw.find("id = 1", 1, 5), 0);
  EXPECT_EQ(dw.find("id = ", 1, 5), -1);
}

}  // namespace
}  // namespace qf::rt
