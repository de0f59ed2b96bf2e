// The party-organisation picker on each engine, driven as `quarnfield run` drives it: the drop-down
// over the host's organisations, the reminder when nothing is chosen, and the two close values.
#include <gtest/gtest.h>

#include "tests/support/run_harness.h"

namespace {

using qf::test::Json;
using qf::test::run;

// Two organisations; the second's code is stored with blanks around it.
void add_orgs(const qf::test::TestDatabase& database) {
  qf::test::make_person_db(database.location(), {});
  auto conn = database.open();
  for (const auto& [no, name] : {std::pair{"001", "第一党支部"}, std::pair{" 07 ", "离退休党支部"}}) {
    const std::vector<qf::rt::Value> row{qf::rt::Value("110105001001"), qf::rt::Value(no), qf::rt::Value(name)};
    conn->execute("INSERT INTO tc_pe_partyorg (commno, orgno, orgname) VALUES (?,?,?)", row);
  }
}

class SelectPartyOrg : public qf::test::EngineTest {
 protected:
  static void TearDownTestSuite() { databases_.clear(); }
  qf::test::RunOutput pick(std::vector<std::string> actions) {
    actions.insert(actions.begin(), "w_select_partyorg");
    return run(databases_.get(engine()).location(), std::move(actions));
  }
  static inline qf::test::SharedDatabases databases_{&add_orgs};
};
QF_ON_BOTH_ENGINES(SelectPartyOrg);

TEST_P(SelectPartyOrg, TheDropDownShowsNamesAndHoldsCodes) {
  auto out = pick({"dump:dw_1.orgname:orgno,orgname", "dump:dw_1:orgname", "click:cb_cancel"});
  ASSERT_EQ(out.status, 0) << out.err;
  const auto dumps = out.of("rows");
  ASSERT_EQ(dumps.size(), 2u);
  EXPECT_EQ(dumps[0]["rows"], Json::array({Json::array({" 07 ", "离退休党支部"}), Json::array({"001", "第一党支部"})}));
  // The form holds its one inserted row, nothing chosen yet.
  EXPECT_EQ(dumps[1]["rows"], Json::array({Json::array({nullptr})}));
}

TEST_P(SelectPartyOrg, CloseValues) {
  const Json remind{{"event", "messagebox"}, {"title", "提示"}, {"text", "请选择党组织！"}, {"answer", 1}};
  struct Case {
    const char* name;
    std::vector<std::string> actions;
    std::vector<Json> boxes;
    Json value;
  };
  const Case cases[] = {
      {"chosen", {"select:dw_1:orgname:第一党支部", "click:cb_ok"}, {}, "001"},
      {"code with blanks is trimmed", {"select:dw_1:orgname:离退休党支部", "click:cb_ok"}, {}, "07"},
      {"nothing chosen reminds and stays open",
       {"click:cb_ok", "select:dw_1:orgname:第一党支部", "click:cb_ok"},
       {remind},
       "001"},
      {"cancel discards a choice", {"select:dw_1:orgname:第一党支部", "click:cb_cancel"}, {}, ""},
      {"cancel right away", {"click:cb_cancel"}, {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto out = pick(c.actions);
    ASSERT_EQ(out.status, 0) << out.err;
    EXPECT_EQ(out.of("messagebox"), c.boxes);
    const auto closes = out.of("close");
    ASSERT_EQ(closes.size(), 1u) << Json(out.events).dump();
    EXPECT_EQ(closes[0]["value"], c.value);
  }
}

}  // namespace
