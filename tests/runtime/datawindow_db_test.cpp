// retrieve and update against real databases on both engines (a SQLite file, a schema on the
// PostgreSQL test server): cell conversion per declared column type, the SELECT set by modify,
// failures reported through the transaction, statements that write only changed columns, and a
// failed update that keeps every change for a retry.
#include <gtest/gtest.h>

#include <memory>

#include "runtime/db/connection.h"
#include "runtime/transaction.h"
#include "tests/runtime/datawindow_fixtures.h"
#include "tests/support/engines.h"

namespace qf::rt {
namespace {

using testing::column;
using testing::column_texts;

const char* register_globalparm() {
  DataObjectDef d;
  d.name = "t_dw_globalparm";
  d.columns = {column("parmid", ColumnType::Long), column("parmname", ColumnType::Char, 100),
               column("parmvalue", ColumnType::Char, 50), column("parmdefault", ColumnType::Char, 50)};
  for (auto& c : d.columns) c.db_name = "ts_globalparm." + c.name;
  d.columns[0].key = true;
  d.columns[2].updatable = true;
  d.columns[3].updatable = true;
  d.columns[2].edit = EditStyle::dropdown("t_dw_parmlist", "parmvalue", "parmvalue");
  d.query.select = [](db::Dialect) {
    return std::string("SELECT parmid, parmname, parmvalue, parmdefault FROM ts_globalparm ORDER BY parmid");
  };
  d.update_table = "ts_globalparm";
  DataObjectRegistry::instance().add(std::move(d));

  DataObjectDef list;  // a drop-down list read from the database, not stored
  list.name = "t_dw_parmlist";
  list.columns = {column("parmvalue", ColumnType::Char, 50), column("parmid", ColumnType::Long)};
  list.query.select = [](db::Dialect) { return std::string("SELECT parmvalue, parmid FROM ts_parmlist"); };
  DataObjectRegistry::instance().add(std::move(list));
  return "t_dw_globalparm";
}

class DataWindowDb : public qf::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    db = std::make_unique<qf::test::TestDatabase>(engine());
    sqlca.attach(db->open());
    sqlca.connection()->execute_script(R"(
      CREATE TABLE ts_globalparm (parmid INTEGER PRIMARY KEY, parmname TEXT,
                                  parmvalue TEXT CHECK (length(parmvalue) <= 10), parmdefault TEXT);
      INSERT INTO ts_globalparm VALUES (1, '首次读取行数', '50', '50'), (2, '自动添加', '是', '否'),
                                       (3, '自动整理', '每个月末', '不自动整理'), (101, '修改后关闭', '否', '否');
      CREATE TABLE ts_parmlist (parmvalue TEXT, parmid INTEGER);
      INSERT INTO ts_parmlist VALUES ('是', 2), ('否', 2), ('当天', 6);
    )");
    // The same values in the types each engine stores them as: SQLite keeps what it is given in
    // columns without a type; PostgreSQL converts to the declared types on the way in.
    sqlca.connection()->execute_script(on_sqlite() ? R"(
      CREATE TABLE t_types (n integer, c_char, c_long, c_num, c_dec, c_date);
      INSERT INTO t_types VALUES (1, '  padded  ', 42, 1.5, '12.50', '2024-02-29'),
                                 (2, NULL, NULL, NULL, NULL, NULL),
                                 (3, 7, '13', 2, 3.25, '2024-03-01 10:00:00'),
                                 (4, 2.5, '4.6', 'abc', 'zz', 'bad');
    )"
                                                   : R"(
      CREATE TABLE t_types (n integer, c_char varchar(10), c_long integer, c_num double precision,
                            c_dec numeric(12, 2), c_date timestamp);
      INSERT INTO t_types VALUES (1, '  padded  ', 42, 1.5, 12.50, '2024-02-29'),
                                 (2, NULL, NULL, NULL, NULL, NULL),
                                 (3, 7, 13, 2, 3.25, '2024-03-01 10:00:00');
    )");
    register_globalparm();
    ASSERT_TRUE(grid.set_dataobject("t_dw_globalparm"));
    grid.settransobject(&sqlca);
  }
  void TearDown() override { sqlca.attach(nullptr); }
  std::string db_value(const std::string& sql) {
    auto row = sqlca.connection()->select_one(sql);
    if (!row) return "<no row>";
    return (*row)[0].is_null() ? "<null>" : (*row)[0].to_text();
  }

  std::unique_ptr<qf::test::TestDatabase> db;
  Transaction sqlca;
  DataWindow grid;
};

TEST_P(DataWindowDb, RetrieveConvertsEachCellToTheDeclaredType) {
  DataObjectDef d;
  d.name = "t_dw_types";
  d.columns = {column("c_char", ColumnType::Char, 10), column("c_long", ColumnType::Long),
               column("c_num", ColumnType::Number),    column("c_dec", ColumnType::Decimal, 0, 2),
               column("c_date", ColumnType::Date),     column("c_extra", ColumnType::Char, 5)};
  d.query.select = [](db::Dialect) {
    return std::string("SELECT c_char, c_long, c_num, c_dec, c_date FROM t_types ORDER BY n");
  };
  DataObjectRegistry::instance().add(std::move(d));
  DataWindow dw;
  dw.set_dataobject("t_dw_types");
  dw.settransobject(&sqlca);
  ASSERT_EQ(dw.retrieve(), on_sqlite() ? 4 : 3);
  using S = std::vector<std::string>;
  // Rows 1 to 3 read alike on both engines; row 4 holds what only SQLite can store in such columns.
  auto expect = [&](const char* column, S common, const char* sqlite_only) {
    if (on_sqlite()) common.push_back(sqlite_only);
    EXPECT_EQ(column_texts(dw, column), common) << column;
  };
  expect("c_char", {"  padded  ", "-", "7"}, "2.5");  // text kept as given, blanks and all
  expect("c_long", {"42", "-", "13"}, "5");
  expect("c_num", {"1.5", "-", "2"}, "-");
  expect("c_dec", {"12.5", "-", "3.25"}, "-");
  expect("c_date", {"2024-02-29", "-", "2024-03-01"}, "-");
  expect("c_extra", {"-", "-", "-"}, "-");  // beyond the result's columns
  EXPECT_EQ(dw.getitem(1, "c_dec")->type(), Type::Decimal);
  EXPECT_EQ(dw.getitem(1, "c_date")->type(), Type::Date);
  EXPECT_EQ(dw.row_status(1), ItemStatus::NotModified);
}

// Stored date texts through a date column: only a real day becomes a date; the rest read as null,
// never as a neighbouring day (2001-02-30 once came back as 2001-03-02). PostgreSQL's date columns
// cannot hold such days, so both engines read them from a text column.
TEST_P(DataWindowDb, RetrieveReadsAStoredTextThatIsNoRealDayAsNull) {
  struct Case {
    const char* stored;
    const char* read;
  };
  const Case cases[] = {
      {"2001-02-30", "-"},      {"2001-04-31", "-"},        {"1999-02-29", "-"}, {"2000-02-29", "2000-02-29"},
      {"2001-13-45", "-"},      {"1960-3-5", "1960-03-05"}, {"1900-02-29", "-"}, {"2024-12-31 23:59:59", "2024-12-31"},
      {"2024-12-31 25:00", "-"}};
  sqlca.connection()->execute_script("CREATE TABLE t_date_texts (n integer, stored varchar(30))");
  std::vector<std::string> expected;
  int n = 0;
  for (const Case& c : cases) {
    const Value row[] = {Value(int64_t{++n}), Value(c.stored)};
    sqlca.connection()->execute("INSERT INTO t_date_texts VALUES (?, ?)", row);
    expected.push_back(c.read);
  }
  DataObjectDef d;
  d.name = "t_dw_date_texts";
  d.columns = {column("stored", ColumnType::Date)};
  d.query.select = [](db::Dialect) { return std::string("SELECT stored FROM t_date_texts ORDER BY n"); };
  DataObjectRegistry::instance().add(std::move(d));
  DataWindow dw;
  dw.set_dataobject("t_dw_date_texts");
  dw.settransobject(&sqlca);
  ASSERT_EQ(dw.retrieve(), n);
  EXPECT_EQ(column_texts(dw, "stored"), expected);
}

TEST_P(DataWindowDb, RetrieveReplacesRowsAppliesFilterAndSortAndFocusesRowOne) {
  testing::RecordingListener events;
  grid.set_listener(&events);
  grid.setfilter("parmid < 4 OR parmid > 100");
  grid.setsort("parmid D");
  grid.insertrow(0);
  ASSERT_EQ(grid.retrieve(), 4);
  EXPECT_EQ(column_texts(grid, "parmid"), (std::vector<std::string>{"101", "3", "2", "1"}));
  ASSERT_EQ(grid.retrieve(), 4);  // replaces, does not append
  EXPECT_EQ(grid.modifiedcount(), 0);
  EXPECT_EQ(events.focus, (std::vector<int64_t>{1, 1, 1}));  // the insert's, then every retrieve's
  EXPECT_EQ(sqlca.sqlcode(), 0);

  grid.setfilter("parmid > 1000");
  ASSERT_EQ(grid.retrieve(), 0);
  EXPECT_EQ(grid.getrow(), 0);
  EXPECT_EQ(grid.filteredcount(), 4);
}

TEST_P(DataWindowDb, ModifiedSelectIsWhatRetrieveRuns) {
  std::string sql = grid.describe("DataWindow.Table.Select");
  EXPECT_EQ(sql, "SELECT parmid, parmname, parmvalue, parmdefault FROM ts_globalparm ORDER BY parmid");
  std::string narrowed = "SELECT parmid, parmname, parmvalue, parmdefault FROM ts_globalparm WHERE parmvalue <> ~'否~'";
  ASSERT_EQ(grid.modify("DataWindow.Table.Select ='" + narrowed + "'"), "");
  EXPECT_EQ(grid.retrieve(), 3);
  EXPECT_EQ(column_texts(grid, "parmvalue"), (std::vector<std::string>{"50", "是", "每个月末"}));
}

TEST_P(DataWindowDb, FailingQueryReturnsMinusOneWithTheMessageInTheTransaction) {
  ASSERT_EQ(grid.retrieve(), 4);
  grid.modify("DataWindow.Table.Select='SELECT * FROM no_such_table'");
  EXPECT_EQ(grid.retrieve(), -1);
  EXPECT_EQ(sqlca.sqlcode(), -1);
  EXPECT_NE(sqlca.sqlerrtext().find("no_such_table"), std::string::npos) << sqlca.sqlerrtext();
  EXPECT_EQ(grid.rowcount(), 0);

  DataWindow unbound;
  unbound.set_dataobject("t_dw_globalparm");
  EXPECT_EQ(unbound.retrieve(), -1);
}

TEST_P(DataWindowDb, UpdateWritesOnlyChangedUpdatableColumnsByOriginalKey) {
  ASSERT_EQ(grid.retrieve(), 4);
  // Someone else changes another column of row 2 after our retrieve; our update must not undo it.
  sqlca.connection()->execute("UPDATE ts_globalparm SET parmdefault = 'theirs' WHERE parmid = 2");
  grid.setitem(2, "parmvalue", Value("否"));
  grid.setitem(2, "parmname", Value("not written: not updatable"));
  int64_t row = grid.insertrow(0);
  grid.setitem(row, "parmid", Value(int64_t{5}));
  grid.setitem(row, "parmvalue", Value("是"));
  grid.insertrow(0);  // never given a value: not inserted
  grid.deleterow(4);  // parmid 101
  ASSERT_EQ(grid.update(), 1) << sqlca.sqlerrtext();
  ASSERT_EQ(sqlca.commit(), 0);

  EXPECT_EQ(db_value("SELECT parmvalue || '/' || parmdefault || '/' || parmname FROM ts_globalparm WHERE parmid = 2"),
            "否/theirs/自动添加");
  EXPECT_EQ(db_value("SELECT parmvalue || '/' || coalesce(parmname, 'null') FROM ts_globalparm WHERE parmid = 5"),
            "是/null");
  EXPECT_EQ(db_value("SELECT count(*) FROM ts_globalparm"), "4");
  EXPECT_EQ(db_value("SELECT count(*) FROM ts_globalparm WHERE parmid = 101"), "0");
  EXPECT_EQ(grid.modifiedcount(), 0);
  EXPECT_EQ(grid.deletedcount(), 0);
  EXPECT_EQ(grid.row_status(2), ItemStatus::NotModified);

  // A later change is located by the key as now stored, and a second update has nothing to do.
  grid.setitem(2, "parmvalue", Value("是"));
  ASSERT_EQ(grid.update(), 1);
  ASSERT_EQ(grid.update(), 1);
  sqlca.commit();
  EXPECT_EQ(db_value("SELECT parmvalue FROM ts_globalparm WHERE parmid = 2"), "是");
}

TEST_P(DataWindowDb, FailedUpdateKeepsEveryChangeForARetry) {
  ASSERT_EQ(grid.retrieve(), 4);
  grid.deleterow(1);                                                   // parmid 1, written first
  grid.setitem(2, "parmvalue", Value("much too long for the check"));  // parmid 3 fails
  EXPECT_EQ(grid.update(), -1);
  EXPECT_EQ(sqlca.sqlcode(), -1);
  EXPECT_FALSE(sqlca.sqlerrtext().empty());
  EXPECT_EQ(grid.deletedcount(), 1);
  EXPECT_EQ(grid.modifiedcount(), 1);
  EXPECT_EQ(grid.getitem(2, "parmvalue", Buffer::Primary, true)->str(), "每个月末");
  sqlca.rollback();
  EXPECT_EQ(db_value("SELECT count(*) FROM ts_globalparm WHERE parmid = 1"), "1");

  grid.setitem(2, "parmvalue", Value("每个年末"));
  ASSERT_EQ(grid.update(), 1) << sqlca.sqlerrtext();
  sqlca.commit();
  EXPECT_EQ(db_value("SELECT count(*) FROM ts_globalparm WHERE parmid = 1"), "0");
  EXPECT_EQ(db_value("SELECT parmvalue FROM ts_globalparm WHERE parmid = 3"), "每个年末");
}

TEST_P(DataWindowDb, UpdateOfARowThatVanishedFails) {
  ASSERT_EQ(grid.retrieve(), 4);
  sqlca.connection()->execute("DELETE FROM ts_globalparm WHERE parmid = 3");
  grid.setitem(3, "parmvalue", Value("x"));
  EXPECT_EQ(grid.update(), -1);
  EXPECT_EQ(grid.modifiedcount(), 1);
}

TEST_P(DataWindowDb, ObjectsWithoutUpdateTableOrKeyRefuseToUpdate) {
  DataWindow list;
  list.set_dataobject("t_dw_parmlist");
  list.settransobject(&sqlca);
  list.retrieve();
  EXPECT_EQ(list.update(), -1);
  EXPECT_EQ(sqlca.sqlcode(), -1);
}

TEST_P(DataWindowDb, DropDownChildWithAQueryIsRetrievedThroughTheParentsTransaction) {
  DataWindow* child = grid.getchild("parmvalue");
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->rowcount(), 3);
  child->setfilter("parmid=2");
  child->filter();
  EXPECT_EQ(column_texts(*child, "parmvalue"), (std::vector<std::string>{"是", "否"}));
}

QF_ON_BOTH_ENGINES(DataWindowDb);

}  // namespace
}  // namespace qf::rt
