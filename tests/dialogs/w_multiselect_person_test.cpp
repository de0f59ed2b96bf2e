// The person multi-select on each engine, driven as `quarnfield run` drives it with a struc_vote
// from --parm-json: the list its SELECT gives (name start taken literally, volunteers, exclusion),
// the one-match take-over, ticking, sorting, and the rows written into the caller's list, which is
// dumped from the opener after the close.
#include <algorithm>
#include <sstream>

#include <gtest/gtest.h>

#include "app/run_command.h"
#include "runtime/runtime.h"
#include "tests/support/run_harness.h"

namespace {

using qf::test::Json;
using qf::test::RunOutput;
using Strings = std::vector<std::string>;

// Seven living persons whose names start with 王 (P02 and P05 volunteers, P03 a member of party
// organisation 001), one O'Neil, and 王 persons that are never listed: dead, set aside, or without
// further attributes; 李王 has 王 inside, not at the start.
void add_persons(const qf::test::TestDatabase& database) {
  qf::test::make_person_db(database.location(), {
                                                    {.personno = "P01", .name = "王一"},
                                                    {.personno = "P02", .name = "王二"},
                                                    {.personno = "P03", .name = "王三"},
                                                    {.personno = "P04", .name = "王四"},
                                                    {.personno = "P05", .name = "王五"},
                                                    {.personno = "P06", .name = "王六"},
                                                    {.personno = "P07", .name = "王七"},
                                                    {.personno = "P08", .name = "O'Neil"},
                                                    {.personno = "P09", .name = "王故", .isdeath = "1"},
                                                    {.personno = "P10", .name = "王存", .issave = "1"},
                                                    {.personno = "P11", .name = "王缺", .has_other_info = false},
                                                    {.personno = "P12", .name = "李王"},
                                                });
  auto conn = database.open();
  conn->execute("UPDATE tc_ge_personotherinfo SET isvolunteer = '1' WHERE personno IN ('P02', 'P05')", {});
  conn->execute("INSERT INTO tc_pe_partymember (personno, personname, orgno) VALUES ('P03', '王三', '001')", {});
  conn->execute("INSERT INTO tc_pe_partymember (personno, personname, orgno) VALUES ('P04', '王四', '002')", {});
}

// The calling window's height when the dialog closed.
struct CallerHeight : qf::app::RunObserver {
  qf::rt::Runtime* rt = nullptr;
  std::optional<int64_t> height;
  void started(qf::rt::Runtime& r) override { rt = &r; }
  void window_closed(qf::rt::Window& w) override {
    if (w.class_name() != "w_multiselect_person") return;
    for (const auto& other : rt->windows())
      if (other->class_name() == "w_modify") height = static_cast<int64_t>(other->get("height").to_double());
  }
};

Strings operator+(Strings a, const Strings& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

constexpr int64_t kCallerHeight = 2200;  // w_modify's height as the host makes it

class MultiSelectPerson : public qf::test::EngineTest {
 protected:
  static void TearDownTestSuite() { databases_.clear(); }

  // Opens the dialog for a name start on the caller's list `list`.
  RunOutput open(const std::string& list, const Json& data, const Json& where, Strings actions,
                 CallerHeight* observer = nullptr) {
    const Json parm{{"ls_data", data}, {"ls_where", where}, {"list", list}};
    actions.insert(actions.begin(),
                   {"--db", databases_.get(engine()).location(), "--module", QF_MODULE_PATH, "--commno", "110105001001",
                    "--user", "张三", "--parm-json", parm.dump(), "w_multiselect_person"});
    bool help = false;
    std::ostringstream out, err;
    RunOutput result;
    result.status = qf::app::run_dialog(qf::app::parse_run_options(actions, help), out, err, observer);
    result.err = err.str();
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);)
      if (!line.empty()) result.events.push_back(Json::parse(line));
    return result;
  }
  // One column of a dump as text.
  static Strings column(const Json& rows_event, size_t index) {
    Strings out;
    for (const Json& row : rows_event["rows"]) out.push_back(row[index].is_null() ? "-" : row[index].dump());
    return out;
  }
  static Json close_value(const RunOutput& out) {
    const auto closes = out.of("close");
    return closes.size() == 1 ? closes[0]["value"] : Json("(closes: " + std::to_string(closes.size()) + ")");
  }
  static Json box(const std::string& text) {
    return Json{{"event", "messagebox"}, {"title", "提示信息"}, {"text", text}, {"answer", 1}};
  }

  static inline qf::test::SharedDatabases databases_{&add_persons};
};
QF_ON_BOTH_ENGINES(MultiSelectPerson);

constexpr const char* kMembers = "d_ds_partymember_f";
constexpr const char* kVolunteers = "d_ds_volunteer_f";
const Strings kDumpList = {"dump:dw_1:personno,isselect"};

TEST_P(MultiSelectPerson, ListsLivingPersonsByNameStartLeavingOutTheCallersOwn) {
  struct Case {
    const char* name;
    const char* list;
    Json where;
    Strings personnos;  // sorted
    const char* tick;   // of every row
  };
  const Case cases[] = {
      {"all seven",
       kMembers,
       nullptr,
       {"\"P01\"", "\"P02\"", "\"P03\"", "\"P04\"", "\"P05\"", "\"P06\"", "\"P07\""},
       "-1"},
      {"empty condition excludes nobody",
       kMembers,
       "",
       {"\"P01\"", "\"P02\"", "\"P03\"", "\"P04\"", "\"P05\"", "\"P06\"", "\"P07\""},
       "-1"},
      {"members of 001 left out",
       kMembers,
       "orgno = '001'",
       {"\"P01\"", "\"P02\"", "\"P04\"", "\"P05\"", "\"P06\"", "\"P07\""},
       "-1"},
      {"volunteers only, all ticked", kVolunteers, nullptr, {"\"P02\"", "\"P05\""}, "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto out = open(c.list, "王", c.where, kDumpList + Strings{"key:dw_1:Escape"});
    ASSERT_EQ(out.status, 0) << out.err;
    ASSERT_EQ(out.of("rows").size(), 1u) << Json(out.events).dump();
    Strings personnos = column(out.of("rows")[0], 0);
    std::sort(personnos.begin(), personnos.end());
    EXPECT_EQ(personnos, c.personnos);
    EXPECT_EQ(column(out.of("rows")[0], 1), Strings(c.personnos.size(), c.tick));
    EXPECT_EQ(close_value(out), "");
  }
}

TEST_P(MultiSelectPerson, OneMatchIsTakenOverAtOnceAndNoneIsSaid) {
  struct Case {
    const char* name;
    const char* data;
    Json value;
    Strings caller;  // personno of the caller's rows
  };
  const Case cases[] = {
      // the caller's list has no row yet: the take-over inserts it
      {"quote in the name is found", "O'Neil", "O'Neil", {"\"P08\""}},
      {"one of the 王 by its full name", "王六", "王六", {"\"P06\""}},
      {"a quote cannot widen the search", "王' OR '1'='1", "", {}},
      {"pattern characters are literal", "%", "", {}},
      {"underscore is literal", "_", "", {}},
      {"the start, not anywhere in the name", "王存", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto out = open(kMembers, c.data, nullptr, {"dump:caller:personno,personname,age,issave"});
    ASSERT_EQ(out.status, 0) << out.err;
    EXPECT_TRUE(out.of("error").empty()) << Json(out.events).dump();
    EXPECT_EQ(close_value(out), c.value);
    ASSERT_EQ(out.of("rows").size(), 1u);
    const Json rows = out.of("rows")[0];
    EXPECT_EQ(column(rows, 0), c.caller);
    if (c.caller.empty()) {
      EXPECT_EQ(out.of("messagebox"), std::vector<Json>{box("没有找到符合条件的人。")});
    } else {
      EXPECT_TRUE(out.of("messagebox").empty());
      EXPECT_EQ(rows["rows"][0][1], c.value);
      EXPECT_TRUE(rows["rows"][0][2].is_number()) << "age copied";
      EXPECT_TRUE(rows["rows"][0][3].is_null()) << "issave is not touched by the take-over";
    }
  }
}

TEST_P(MultiSelectPerson, ConfirmingWritesTheTickedPersonsInListOrder) {
  struct Case {
    const char* name;
    const char* list;
    Strings ticking;        // after the first dump of the list
    std::vector<int> rows;  // 1-based rows of the list as dumped last, in the order they must arrive
  };
  const Case cases[] = {
      {"two of seven", kMembers, {"row:dw_1:2", "row:dw_1:5"}, {2, 5}},
      {"the last row only", kMembers, {"row:dw_1:7"}, {7}},
      {"a second click unticks; space toggles the current row",
       kMembers,
       {"row:dw_1:1", "row:dw_1:1", "row:dw_1:3", "key:dw_1:Space", "key:dw_1:Space", "row:dw_1:4"},
       {3, 4}},
      {"all, then none, then one", kMembers, {"click:cb_all", "click:cb_none", "row:dw_1:6"}, {6}},
      {"sorted by name descending before confirming",
       kMembers,
       {"dblclick:dw_1:personname_t", "dblclick:dw_1:personname_t", "row:dw_1:1", "row:dw_1:2"},
       {1, 2}},
      {"volunteers as pre-ticked", kVolunteers, {}, {1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CallerHeight observer;
    auto out = open(c.list, "王", nullptr,
                    Strings{"dump:dw_1:personno,personname"} + c.ticking +
                        Strings{"dump:dw_1:personno,personname", "key:dw_1:Enter",
                                std::string("dump:caller:personno,personname,issave,inputman") +
                                    (std::string(c.list) == kVolunteers ? ",commno" : "")},
                    &observer);
    ASSERT_EQ(out.status, 0) << out.err;
    const auto dumps = out.of("rows");
    ASSERT_EQ(dumps.size(), 3u) << Json(out.events).dump();
    const Strings personnos = column(dumps[1], 0), names = column(dumps[1], 1);
    Strings expected;
    for (int r : c.rows) expected.push_back(personnos[static_cast<size_t>(r - 1)]);
    EXPECT_EQ(column(dumps[2], 0), expected);
    EXPECT_EQ(close_value(out), Json::parse(names[static_cast<size_t>(c.rows[0] - 1)]));
    const size_t n = c.rows.size();
    EXPECT_EQ(column(dumps[2], 2), Strings(n, "\"0\""));
    EXPECT_EQ(column(dumps[2], 3), Strings(n, "\"张三\"")) << "ue_setautocolumn ran for every row";
    // Only the volunteer list has CommNo.
    if (std::string(c.list) == kVolunteers) {
      EXPECT_EQ(column(dumps[2], 4), Strings(n, "\"110105001001\""));
    }
    // Two or more: the caller gives up 300 of its height and is told after the close.
    const Strings kinds = out.kinds();
    const auto closed = std::find(kinds.begin(), kinds.end(), "close");
    if (n >= 2) {
      EXPECT_EQ(observer.height, kCallerHeight - 300);
      ASSERT_NE(closed + 1, kinds.end());
      EXPECT_EQ(*(closed + 1), "messagebox");
      EXPECT_EQ(out.of("messagebox"), std::vector<Json>{box("新增加了" + std::to_string(n) + "条记录！")});
    } else {
      EXPECT_EQ(observer.height, kCallerHeight);
      EXPECT_TRUE(out.of("messagebox").empty());
    }
  }
}

TEST_P(MultiSelectPerson, NothingTickedKeepsTheDialogOpenAndCancelWritesNothing) {
  auto out = open(
      kMembers, "王", nullptr,
      {"click:cb_ok", "click:cb_all", "click:cb_none", "key:dw_1:Enter", "key:cb_all:Escape", "dump:caller:personno"});
  ASSERT_EQ(out.status, 0) << out.err;
  const Json nothing = box("没有选择任何记录，请重新选择，或点击取消按钮。");
  EXPECT_EQ(out.of("messagebox"), (std::vector<Json>{nothing, nothing}));
  EXPECT_EQ(close_value(out), "");
  EXPECT_EQ(out.of("rows").at(0)["rows"], Json::array());
}

}  // namespace
