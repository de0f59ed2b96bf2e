// The party-member multi-select on each engine, driven as `quarnfield run` drives it, with the
// caller's list built from --parm-json {"dataobject":...}: the counters under narrowing, the
// narrowings (name, party organisation through the nested picker), ticks landing in the caller's
// rows, and the refusal of a parameter that is not a DataWindow control.
#include <sstream>

#include <gtest/gtest.h>

#include "app/run_command.h"
#include "runtime/runtime.h"
#include "tests/support/run_harness.h"

namespace {

using qf::test::Json;
using qf::test::RunOutput;

// Ten members in personno order: rows 1 to 4 in organisation 001, rows 5 to 10 in 002. Names
// starting with 王 are rows 1, 2 and 6; row 4 has a quote in its name.
void add_members(const qf::test::TestDatabase& database) {
  qf::test::make_person_db(database.location(), {});
  auto conn = database.open();
  for (const auto& [no, name] : {std::pair{"001", "第一党支部"}, std::pair{"002", "第二党支部"}}) {
    const std::vector<qf::rt::Value> row{qf::rt::Value("110105001001"), qf::rt::Value(no), qf::rt::Value(name)};
    conn->execute("INSERT INTO tc_pe_partyorg (commno, orgno, orgname) VALUES (?,?,?)", row);
  }
  const char* names[] = {"王芳", "王建国", "李明", "O'Neil", "张伟", "王秀英", "赵敏", "刘洋", "陈静", "孙磊"};
  for (int i = 0; i < 10; ++i) {
    const std::vector<qf::rt::Value> row{qf::rt::Value("M" + std::to_string(10 + i)), qf::rt::Value(names[i]),
                                         qf::rt::Value(i < 4 ? "001" : "002")};
    conn->execute("INSERT INTO tc_pe_partymember (personno, personname, orgno) VALUES (?,?,?)", row);
  }
}

// A list of the test only that is not the party list: the members' names and a tick.
void register_plain_list() {
  qf::rt::DataObjectDef def;
  def.name = "d_test_plainlist";
  qf::rt::ColumnDef checked;
  checked.name = "checked";
  checked.type = qf::rt::ColumnType::Long;
  checked.edit = qf::rt::EditStyle::checkbox("1", "0");
  qf::rt::ColumnDef name;
  name.name = "personname";
  name.db_name = "tc_pe_partymember.personname";
  name.width = 30;
  def.columns = {checked, name};
  def.query.select = [](qf::rt::db::Dialect) {
    return std::string("SELECT 0 as checked, personname FROM tc_pe_partymember ORDER BY personno");
  };
  qf::rt::DataObjectRegistry::instance().add(std::move(def));
}

// What the dialog showed when it closed: its counters and whether the party link was visible.
struct Shown : qf::app::RunObserver {
  std::string info, message;
  bool party_link = false;
  void window_closed(qf::rt::Window& w) override {
    if (w.class_name() != "w_multiperson_select") return;
    info = w.find_control("st_info")->text_of("text");
    message = w.find_control("st_message")->text_of("text");
    party_link = w.find_control("shl_party")->flag("visible", true);
  }
};

class MultiPersonSelect : public qf::test::EngineTest {
 protected:
  static void SetUpTestSuite() { register_plain_list(); }
  static void TearDownTestSuite() { databases_.clear(); }

  // Opens the dialog on a caller's list of `object`, observed.
  RunOutput open(std::vector<std::string> actions, Shown& shown, const std::string& object = "d_partymember_select") {
    actions.insert(actions.begin(), {"--db", databases_.get(engine()).location(), "--module", QF_MODULE_PATH,
                                     "--parm-json", Json{{"dataobject", object}}.dump(), "w_multiperson_select"});
    bool help = false;
    std::ostringstream out, err;
    RunOutput result;
    result.status = qf::app::run_dialog(qf::app::parse_run_options(actions, help), out, err, &shown);
    result.err = err.str();
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);)
      if (!line.empty()) result.events.push_back(Json::parse(line));
    return result;
  }
  // The rows of the one dump of checked,personname as "name=tick".
  static std::vector<std::string> ticks(const RunOutput& out) {
    std::vector<std::string> rows;
    const Json dump = out.of("rows").at(0);
    for (const Json& row : dump["rows"])
      rows.push_back(row[1].get<std::string>() + "=" + std::to_string(row[0].get<int64_t>()));
    return rows;
  }
  static std::string info(int n) { return "提示:共有" + std::to_string(n) + "位符合条件的人员"; }
  static std::string chosen(int n) { return "您共选择了" + std::to_string(n) + "位人员"; }

  static inline qf::test::SharedDatabases databases_{&add_members};
};
QF_ON_BOTH_ENGINES(MultiPersonSelect);

const std::vector<std::string> kParty001 = {"click:shl_party", "select:dw_1:orgname:第一党支部", "click:cb_ok"};

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST_P(MultiPersonSelect, CountersFollowNarrowingAndTicks) {
  struct Case {
    const char* name;
    std::vector<std::string> actions;  // the dialog then cancels
    int shown, ticked;
  };
  const Case cases[] = {
      {"open", {}, 10, 0},
      {"name narrows", {"type:sle_personname:王"}, 3, 0},
      {"blanks around the name are trimmed", {"type:sle_personname: 王 "}, 3, 0},
      {"a quote in the name is literal", {"type:sle_personname:O'Neil"}, 1, 0},
      {"party narrows", kParty001, 4, 0},
      {"party picker cancelled narrows nothing", {"click:shl_party", "click:cb_cancel"}, 10, 0},
      // 3 ticked in 002, then 001's 4 rows all ticked: 7
      {"all counts the held-back ticks",
       std::vector<std::string>{"check:dw_1:5", "check:dw_1:6", "check:dw_1:7"} + kParty001 +
           std::vector<std::string>{"click:cb_all"},
       4, 7},
      {"none keeps the held-back ticks",
       std::vector<std::string>{"check:dw_1:5", "check:dw_1:1"} + kParty001 + std::vector<std::string>{"click:cb_none"},
       4, 1},
      {"a tick under narrowing adds one", {"check:dw_1:5", "type:sle_personname:王", "check:dw_1:1"}, 3, 2},
      {"an untick under narrowing takes one",
       {"check:dw_1:1", "check:dw_1:5", "type:sle_personname:王", "check:dw_1:1"},
       3,
       1},
      // the name replaces the party narrowing: 王秀英 of 002 is shown again
      {"name after party", kParty001 + std::vector<std::string>{"type:sle_personname:王"}, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Shown shown;
    auto out = open(c.actions + std::vector<std::string>{"click:cb_cancel"}, shown);
    ASSERT_EQ(out.status, 0) << out.err;
    EXPECT_TRUE(out.of("error").empty()) << Json(out.events).dump();
    EXPECT_EQ(shown.info, info(c.shown));
    EXPECT_EQ(shown.message, chosen(c.ticked));
    EXPECT_EQ(out.of("close").back()["value"], "0");
  }
}

TEST_P(MultiPersonSelect, TicksLandInTheCallersRowsAndBothClosesRemoveTheNarrowing) {
  struct Case {
    const char* name;
    std::string close;
    const char* value;
  };
  for (const Case& c : {Case{"ok", "click:cb_ok", "1"}, Case{"cancel keeps the ticks", "click:cb_cancel", "0"}}) {
    SCOPED_TRACE(c.name);
    Shown shown;
    auto out = open(
        {"check:dw_1:2", "type:sle_personname:王", "check:dw_1:3", c.close, "dump:caller:checked,personname"}, shown);
    ASSERT_EQ(out.status, 0) << out.err;
    EXPECT_EQ(out.of("close").back()["value"], c.value);
    // All ten rows back in the caller's list; 王建国 (row 2) and 王秀英 (third of the 王 rows) ticked.
    EXPECT_EQ(ticks(out), (std::vector<std::string>{"王芳=0", "王建国=1", "李明=0", "O'Neil=0", "张伟=0", "王秀英=1",
                                                    "赵敏=0", "刘洋=0", "陈静=0", "孙磊=0"}));
  }
}

TEST_P(MultiPersonSelect, OtherListsHaveNoPartyLinkButSearchByName) {
  Shown shown;
  auto out = open({"type:sle_personname:王", "click:cb_all", "click:cb_ok"}, shown, "d_test_plainlist");
  ASSERT_EQ(out.status, 0) << out.err;
  EXPECT_FALSE(shown.party_link);
  EXPECT_EQ(shown.info, info(3));
  EXPECT_EQ(shown.message, chosen(3));

  Shown party;
  ASSERT_EQ(open({"click:cb_cancel"}, party).status, 0);
  EXPECT_TRUE(party.party_link);
}

TEST_P(MultiPersonSelect, AParameterThatIsNotADataWindowIsRefused) {
  auto out =
      qf::test::run(databases_.get(engine()).location(), {"w_multiperson_select", "--parm", "d_partymember_select"});
  ASSERT_EQ(out.status, 0) << out.err;
  EXPECT_EQ(out.of("messagebox"),
            (std::vector<Json>{
                {{"event", "messagebox"}, {"title", "错误"}, {"text", "传入的参数不是数据窗口!"}, {"answer", 1}}}));
  ASSERT_EQ(out.of("close").size(), 1u);
  EXPECT_NE(out.of("close")[0]["value"], "1");
}

}  // namespace
