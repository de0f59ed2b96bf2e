// update(false): two DataWindows written in one transaction against a real database on each
// engine, the second rejected by a CHECK constraint. Only when the first keeps its modification state past its own
// successful update does the rollback lose nothing: the retry writes its change again.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "runtime/db/connection.h"
#include "runtime/transaction.h"
#include "tests/runtime/datawindow_fixtures.h"
#include "tests/support/engines.h"

namespace qf::rt {
namespace {

const char* register_parm_grid() {
  DataObjectDef d;
  d.name = "t_dw_deferred_parm";
  d.columns = {testing::column("parmid", ColumnType::Long), testing::column("parmvalue", ColumnType::Char, 50)};
  for (auto& c : d.columns) c.db_name = "ts_globalparm." + c.name;
  d.columns[0].key = true;
  d.columns[1].updatable = true;
  d.query.select = [](db::Dialect) {
    return std::string("SELECT parmid, parmvalue FROM ts_globalparm ORDER BY parmid");
  };
  d.update_table = "ts_globalparm";
  DataObjectRegistry::instance().add(std::move(d));
  return "t_dw_deferred_parm";
}

class DeferredUpdate : public qf::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    database = std::make_unique<qf::test::TestDatabase>(engine());
    sqlca.attach(database->open());
    sqlca.connection()->execute_script(R"(
      CREATE TABLE ts_globalparm (parmid INTEGER PRIMARY KEY,
                                  parmvalue TEXT CHECK (parmid <> 7 OR parmvalue IN ('是', '否')));
      INSERT INTO ts_globalparm VALUES (1, '50'), (7, '否');
    )");
    const char* object = register_parm_grid();
    for (DataWindow* dw : {&system, &business}) {
      ASSERT_TRUE(dw->set_dataobject(object));
      dw->settransobject(&sqlca);
      ASSERT_EQ(dw->retrieve(), 2);
    }
  }
  void TearDown() override { sqlca.attach(nullptr); }
  std::string stored(int id) {
    const std::vector<Value> key{Value(id)};
    return sqlca.connection()->select_one("SELECT parmvalue FROM ts_globalparm WHERE parmid = ?", key)->at(0).to_text();
  }

  std::unique_ptr<qf::test::TestDatabase> database;
  Transaction sqlca;
  DataWindow system, business;  // row 1 of system is parameter 1, row 2 of business parameter 7
};

TEST_P(DeferredUpdate, OnlyADeferredResetSurvivesTheRollbackOfALaterFailure) {
  struct Case {
    bool reset_flags;
    int64_t kept;
    const char* after_retry;
  };
  const Case cases[] = {
      {true, 0, "50"},    // reset at once: the rolled-back change is forgotten and the retry writes nothing
      {false, 1, "200"},  // deferred: the change survives the rollback and the retry writes it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reset_flags);
    ASSERT_EQ(system.retrieve(), 2);
    ASSERT_EQ(business.retrieve(), 2);
    system.setitem(1, "parmvalue", Value("200"));
    business.setitem(2, "parmvalue", Value("maybe"));
    ASSERT_EQ(system.update(c.reset_flags), 1);
    ASSERT_EQ(business.update(c.reset_flags), -1);
    EXPECT_FALSE(sqlca.sqlerrtext().empty()) << "the database's message";
    ASSERT_EQ(sqlca.rollback(), 0);
    EXPECT_EQ(stored(1), "50");
    EXPECT_EQ(system.modifiedcount(), c.kept);
    EXPECT_EQ(business.modifiedcount(), 1);  // a failed update never resets

    business.setitem(2, "parmvalue", Value("是"));
    ASSERT_EQ(system.update(c.reset_flags), 1);
    ASSERT_EQ(business.update(c.reset_flags), 1);
    ASSERT_EQ(sqlca.commit(), 0);
    EXPECT_EQ(stored(1), c.after_retry);
    EXPECT_EQ(stored(7), "是");
    sqlca.connection()->execute("UPDATE ts_globalparm SET parmvalue = '50' WHERE parmid = 1");
    sqlca.connection()->execute("UPDATE ts_globalparm SET parmvalue = '否' WHERE parmid = 7");
  }
}

TEST_P(DeferredUpdate, ResetAfterTheCommitLeavesNothingToWrite) {
  system.setitem(1, "parmvalue", Value("300"));
  ASSERT_EQ(system.update(false), 1);
  ASSERT_EQ(sqlca.commit(), 0);
  EXPECT_EQ(system.modifiedcount(), 1);
  system.reset_update();
  EXPECT_EQ(system.modifiedcount(), 0);
  // Another writer changes the row; a further update must not write the old change over it.
  sqlca.connection()->execute("UPDATE ts_globalparm SET parmvalue = 'theirs' WHERE parmid = 1");
  ASSERT_EQ(system.update(false), 1);
  ASSERT_EQ(sqlca.commit(), 0);
  EXPECT_EQ(stored(1), "theirs");
}

QF_ON_BOTH_ENGINES(DeferredUpdate);

}  // namespace
}  // namespace qf::rt
