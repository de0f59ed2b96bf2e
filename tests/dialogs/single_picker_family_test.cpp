// The rest of the single-picker family (condition, keeper, household head, registered household,
// company) against one small community database on each engine (a SQLite file, a schema on the
// PostgreSQL test server), driven as `quarnfield run` drives them: what each member does
// differently from the person picker. Also the two auxiliary list objects, loaded into a host
// window's DataWindow control.
#include <dlfcn.h>

#include <algorithm>
#include <sstream>

#include <gtest/gtest.h>

#include "app/headless_services.h"
#include "app/run_command.h"
#include "host/host.h"
#include "runtime/control.h"
#include "runtime/db/connection.h"
#include "runtime/script.h"
#include "tests/support/run_harness.h"

namespace {

using qf::test::Json;
using qf::test::RunOutput;
namespace rt = qf::rt;

const Json kNull = nullptr;

// The persons, households and companies of the fixture community; one company and one household
// belong to a neighbouring community.
void make_community_db(const std::string& location, bool with_register = true) {
  qf::test::make_person_db(location, {
                                         {.personno = "P001", .name = "王秀英", .sex = "2"},
                                         {.personno = "P002", .name = "王秀兰", .isdeath = "1", .sex = "2"},
                                         {.personno = "P003", .name = "王秀芳", .issave = "1", .sex = "2"},
                                         {.personno = "P004", .name = "李王芳", .sex = "2"},
                                         {.personno = "P005", .name = "张伟"},
                                         {.personno = "P006", .name = "王建国", .birthdate = "1958-11-03"},
                                     });
  auto conn = rt::db::open(location);
  conn->begin();
  auto insert = [&](std::string_view sql, std::vector<rt::Value> row) { conn->execute(sql, row); };
  if (with_register) {
    const char* rpr =
        "INSERT INTO tc_ge_rpr (commno, rprno, hostname, hostpersonno, rprtype, rpraddr, membercount) "
        "VALUES (?,?,?,?,?,?,?)";
    insert(rpr, {"110105001001", "110105000000000001", "王建国", "P006", "01", "北京市朝阳区金台里3号楼1单元101号",
                 int64_t{3}});
    insert(rpr, {"110105001001", "110105000000000002", "李王芳", "P004", "01", "北京市朝阳区金台里3号楼1单元102号",
                 int64_t{1}});
    insert(rpr, {"110105001002", "110105000000000003", "张伟", "P005", "03", "北京市朝阳区新源里5号楼2单元301号",
                 int64_t{2}});
  }
  const char* company =
      "INSERT INTO tc_og_company (commno, compno, compname, compaddr, partycontactman, ispartyorg, "
      "contactphone, compcontactphone, principal, employeenum) VALUES (?,?,?,?,?,?,?,?,?,?)";
  insert(company, {"110105001001", int64_t{1}, "北京华联综合超市股份有限公司", "北京市西城区阜外大街1号", "刘芳", "1",
                   "13901234567", "010-65012345", "陈明", int64_t{420}});
  insert(company, {"110105001001", int64_t{2}, "北京市第八十中学", "北京市朝阳区望京北路甲16号", rt::Value(), "0",
                   "13801112222", "010-64701234", "杨静", int64_t{215}});
  insert(company, {"110105001002", int64_t{3}, "中国工商银行股份有限公司北京朝阳支行", "北京市朝阳区朝阳门外大街18号",
                   "赵军", "1", "13711112222", "010-85991234", "黄丽", int64_t{96}});
  conn->commit();
}

class Family : public qf::test::EngineTest {
 protected:
  static void TearDownTestSuite() { databases_.clear(); }
  std::string db() { return databases_.get(engine()).location(); }
  RunOutput pick(const std::string& window, const std::string& parm, std::vector<std::string> actions = {}) {
    actions.insert(actions.begin(), {window, "--parm", parm});
    return qf::test::run(db(), std::move(actions));
  }
  // The values of one column of a dump, sorted.
  static std::vector<std::string> listed(const RunOutput& out) {
    std::vector<std::string> v;
    const std::vector<Json> dumps = out.of("rows");
    if (dumps.empty()) return v;
    for (const Json& row : dumps[0]["rows"]) v.push_back(row[0].get<std::string>());
    std::sort(v.begin(), v.end());
    return v;
  }
  static inline qf::test::SharedDatabases databases_{
      [](const qf::test::TestDatabase& database) { make_community_db(database.location()); }};
};
QF_ON_BOTH_ENGINES(Family);

// `quarnfield run` as qf::test::run runs it, with an observer that sees the dialog's window.
RunOutput run_observed(const std::string& db, std::vector<std::string> args, qf::app::RunObserver& observer) {
  args.insert(args.begin(), {"--db", db, "--module", QF_MODULE_PATH});
  bool help = false;
  std::ostringstream out, err;
  RunOutput result;
  result.status = qf::app::run_dialog(qf::app::parse_run_options(args, help), out, err, &observer);
  result.err = err.str();
  std::istringstream lines(out.str());
  for (std::string line; std::getline(lines, line);)
    if (!line.empty()) result.events.push_back(Json::parse(line));
  return result;
}

Json messagebox(const std::string& title, const std::string& text) {
  return Json{{"event", "messagebox"}, {"title", title}, {"text", text}, {"answer", 1}};
}
Json closed(const std::string& window, const Json& value) {
  return Json{{"event", "close"}, {"window", window}, {"value", value}};
}

// --- searches ------------------------------------------------------------------------------------

TEST_P(Family, EachMemberNarrowsTheListItsOwnWay) {
  struct Case {
    std::string window, parm, dump;
    std::vector<std::string> rows;
    std::string found;  // the status line after the open
  };
  const Case cases[] = {
      // condition: set-aside persons are listed, the dead are not; the caller's condition applies
      {"w_selectpersoncondition", "王秀,personno;1=1", "personno", {"P001", "P003"}, "找到符合条件的共：2人"},
      {"w_selectpersoncondition",
       "王,personno;tc_ge_personinfo.sex=~'1~'",
       "personno",
       {"P006"},
       "找到符合条件的共：1人"},
      {"w_selectpersoncondition",
       "王,personno,0;sex=~'2~'",
       "personno",
       {"P001", "P003", "P004"},
       "找到符合条件的共：3人"},
      // keeper: the name must begin with the text (李王芳 does not); dead and set-aside left out
      {"w_selectkeeperinfo", "王,personno", "personno", {"P001", "P006"}, "找到符合条件的共：2人"},
      {"w_selectkeeperinfo", ",personno", "personno", {"P001", "P004", "P005", "P006"}, "找到符合条件的共：4人"},
      // household head: anywhere in the head's name, over the whole register
      {"w_selecthostname", "王,rprno", "hostname", {"李王芳", "王建国"}, "找到符合条件的共：2人"},
      {"w_selecthostname", ",rprno", "hostname", {"张伟", "李王芳", "王建国"}, "找到符合条件的共：3人"},
      // registered household: the caller's column, qualified or not
      {"w_selectrprhost", "3,王,tc_ge_rpr.hostname,rprno", "hostname", {"李王芳", "王建国"}, "找到符合条件的共：2人"},
      {"w_selectrprhost", "2,0003,rprno", "hostname", {"张伟"}, "找到符合条件的共：1人"},
      // a numeric column searched as text, on both engines
      {"w_selectrprhost", "3,2,membercount,hostname", "hostname", {"张伟"}, "找到符合条件的共：1人"},
      // company: in the middle of the name, in every community
      {"w_selectcompany",
       "股份有限公司,compno",
       "compname",
       {"中国工商银行股份有限公司北京朝阳支行", "北京华联综合超市股份有限公司"},
       "找到符合条件的共：2个单位"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window + " " + c.parm);
    auto out = pick(c.window, c.parm, {"dump:dw_1:" + c.dump});
    ASSERT_EQ(out.status, 0) << out.err;
    EXPECT_EQ(listed(out), c.rows);
    ASSERT_GE(out.of("status").size(), 2u) << Json(out.events).dump();
    EXPECT_EQ(out.of("status")[1]["text"], c.found);
  }
}

TEST_P(Family, RegisterPickerAppendsWithAndWhenTheSelectAlreadyHasAWhere) {
  // A d_ge_rpr whose SELECT carries its own condition: the search must be added with AND.
  struct Observer : qf::app::RunObserver {
    void window_opened(rt::Window& w) override {
      auto* dw = dynamic_cast<rt::DataWindowControl*>(w.find_control("dw_1"));
      ASSERT_NE(dw, nullptr);
      ASSERT_EQ(dw->dw().modify("DataWindow.Table.Select='" + dw->dw().select_sql() +
                                " WHERE tc_ge_rpr.commno = ~'110105001001~''"),
                "");
    }
  } observer;
  auto out = run_observed(db(), {"w_selectrprhost", "--parm", "2,0,rprno,hostname", "dump:dw_1:hostname"}, observer);
  ASSERT_EQ(out.status, 0) << out.err;
  // Households of the neighbouring community are left out by the object's own condition.
  EXPECT_EQ(listed(out), (std::vector<std::string>{"李王芳", "王建国"}));
  EXPECT_EQ(out.of("status")[1]["text"], "找到符合条件的共：2人");
}

TEST_P(Family, HouseholdFilterLeavesTheOthersOutOfRowsStatusAndSort) {
  auto out = pick("w_selecthostname", "王,rprno",
                  {"dblclick:dw_1:hostname_t", "dump:dw_1:rowno,hostname", "dblclick:dw_1:hostname_t",
                   "dump:dw_1:hostname", "key:dw_1:End"});
  ASSERT_EQ(out.status, 0) << out.err;
  auto dumps = out.of("rows");
  ASSERT_EQ(dumps.size(), 2u);
  EXPECT_EQ(dumps[0]["rows"], Json({{1, "李王芳"}, {2, "王建国"}}));
  EXPECT_EQ(dumps[1]["rows"], Json({{"王建国"}, {"李王芳"}}));
  EXPECT_EQ(out.of("status").back()["text"], "当前记录：2/2");
}

// --- messages and close values -------------------------------------------------------------------

TEST_P(Family, RefusalsAndNotFoundMessages) {
  const Json quote = messagebox("提示", "名称中不能包含单引号,请重新修改名称");
  struct Case {
    std::string window, parm;
    std::vector<Json> events;
  };
  const Case cases[] = {
      {"w_selectpersoncondition", "O'Neil,personno;1=1", {quote, closed("w_selectpersoncondition", kNull)}},
      {"w_selectpersoncondition",
       "无此人,personno;1=1",
       {messagebox("提示信息", "没有找到符合条件的人！请先在个人信息或社区相关人员中录入此人。"),
        closed("w_selectpersoncondition", kNull)}},
      // a condition the database rejects, and one with a bare quote that cannot even be set: both
      // end as nothing found instead of listing every person
      {"w_selectpersoncondition",
       "王,personno;nosuchcolumn = 1",
       {messagebox("提示信息", "没有找到符合条件的人！请先在个人信息或社区相关人员中录入此人。"),
        closed("w_selectpersoncondition", kNull)}},
      {"w_selectpersoncondition",
       "王,personno;sex='1'",
       {messagebox("提示信息", "没有找到符合条件的人！请先在个人信息或社区相关人员中录入此人。"),
        closed("w_selectpersoncondition", kNull)}},
      {"w_selectkeeperinfo", "O'Neil,personno", {quote, closed("w_selectkeeperinfo", 0)}},
      // found further on in a name only, and ",0" that silences nothing here
      {"w_selectkeeperinfo",
       "秀英,personno",
       {messagebox("提示信息", "没有找到符合条件的人。请先在个人信息或社区相关人员中录入此人。"),
        closed("w_selectkeeperinfo", 0)}},
      {"w_selectkeeperinfo",
       "无此人,personno,0",
       {messagebox("提示信息", "没有找到符合条件的人。请先在个人信息或社区相关人员中录入此人。"),
        closed("w_selectkeeperinfo", 0)}},
      {"w_selecthostname", "O'Neil,rprno", {quote, closed("w_selecthostname", kNull)}},
      {"w_selecthostname",
       "无此人,rprno,0",
       {Json{{"event", "status"}, {"text", "当前记录：1/3"}},  // row 1 of the register before the filter
        messagebox("提示信息", "没有找到符合条件的人！请先在户籍信息中录入此人。"), closed("w_selecthostname", kNull)}},
      // the first byte of 王 typed alone is no part of 王: the filter by characters finds nobody
      {"w_selecthostname",
       "\xe7,rprno",
       {Json{{"event", "status"}, {"text", "当前记录：1/3"}},
        messagebox("提示信息", "没有找到符合条件的人！请先在户籍信息中录入此人。"), closed("w_selecthostname", kNull)}},
      // the quote test covers the whole parameter, column names included
      {"w_selectrprhost", "3,王,tc_ge_rpr.hostname,rprno'", {quote, closed("w_selectrprhost", kNull)}},
      {"w_selectrprhost",
       "3,无此人,tc_ge_rpr.hostname",
       {messagebox("提示信息", "没有找到符合条件的人。"), closed("w_selectrprhost", kNull)}},
      {"w_selectrprhost",
       "3,王,tc_ge_rpr.nosuch",
       {messagebox("提示信息", "没有找到符合条件的人。"), closed("w_selectrprhost", kNull)}},
      {"w_selectcompany",
       "O'Brien,compno",
       {messagebox("提示", "单位名称中不能包含单引号,请重新修改名称"), closed("w_selectcompany", kNull)}},
      {"w_selectcompany",
       "无此单位,compno,0",
       {messagebox("提示信息", "没有找到符合条件的单位!"), closed("w_selectcompany", kNull)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window + " " + c.parm);
    auto out = pick(c.window, c.parm);
    // A failed retrieval may also be reported by the runtime itself with the database's message;
    // that report is not the picker's, its own path after it is.
    std::erase_if(out.events, [](const Json& e) { return e.value("event", "") == "dberror"; });
    EXPECT_EQ(out.events, c.events);
  }
}

TEST_P(Family, EmptyRegisterTakesTheNotFoundPath) {
  qf::test::TestDatabase empty(engine());
  make_community_db(empty.location(), false);
  auto out = qf::test::run(empty.location(), {"w_selecthostname", "--parm", ",rprno"});
  EXPECT_EQ(out.events, (std::vector<Json>{messagebox("提示信息", "没有找到符合条件的人！请先在户籍信息中录入此人。"),
                                           closed("w_selecthostname", kNull)}));
}

TEST_P(Family, CloseValuesOfConfirmCancelAndEscape) {
  struct Case {
    std::string window, parm;
    Json ok, cancel;
  };
  const Case cases[] = {
      {"w_selectpersoncondition", "王秀英,personno;1=1", kNull, kNull},
      {"w_selectkeeperinfo", "王秀英,personno", 1, -1},
      {"w_selecthostname", "王,rprno", kNull, kNull},
      {"w_selectrprhost", "3,王,tc_ge_rpr.hostname", kNull, kNull},
      {"w_selectcompany", "中学,compno", kNull, kNull},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    for (const char* action : {"click:cb_ok", "key:dw_1:Space", "key:dw_1:Enter"}) {
      auto out = pick(c.window, c.parm, {action});
      EXPECT_EQ(out.of("wf_setvalue").size(), 1u) << action;
      EXPECT_EQ(out.of("close"), std::vector<Json>{closed(c.window, c.ok)}) << action;
    }
    auto cancel = pick(c.window, c.parm, {"click:cb_exit"});
    EXPECT_TRUE(cancel.of("wf_setvalue").empty());
    EXPECT_EQ(cancel.of("close"), std::vector<Json>{closed(c.window, c.cancel)});
    auto escape = pick(c.window, c.parm, {"key:dw_1:Escape"});
    EXPECT_TRUE(escape.of("wf_setvalue").empty());
    EXPECT_EQ(escape.of("close"), std::vector<Json>{closed(c.window, kNull)});
  }
}

// --- hand-back -------------------------------------------------------------------------------------

TEST_P(Family, HandBackColumnsValuesAndFirstPosition) {
  struct Case {
    std::string window, parm;
    std::vector<std::string> actions;
    Json columns, values, first;
  };
  const Case cases[] = {
      {"w_selectpersoncondition",
       "王建国,personno,personname,birthdate;1=1",
       {"key:dw_1:Enter"},
       {"王建国", "personno", "personname", "birthdate"},
       {"", "P006", "王建国", "1958-11-03"},
       2},
      {"w_selectkeeperinfo",
       "王建,personno,personname",
       {"key:dw_1:Enter"},
       {"王建", "personno", "personname"},
       {"", "P006", "王建国"},
       2},
      {"w_selecthostname",
       "王建,rprno,hostname,membercount,rprtype",
       {"key:dw_1:Enter"},
       {"王建", "rprno", "hostname", "membercount", "rprtype"},
       {"", "110105000000000001", "王建国", "3", "01"},
       2},
      // the qualified names reach the opener unqualified; the searched column is handed back too;
      // positions before the first one the opener reads stay empty
      {"w_selectrprhost",
       "3,王建,tc_ge_rpr.hostname,tc_ge_rpr.rprno,membercount",
       {"key:dw_1:Enter"},
       {"3", "王建", "hostname", "rprno", "membercount"},
       {"", "", "王建国", "110105000000000001", "3"},
       3},
      {"w_selectrprhost",
       "4,张,tc_ge_rpr.hostname,rprno",
       {"key:dw_1:Enter"},
       {"4", "张", "hostname", "rprno"},
       {"", "", "张伟", "110105000000000003"},
       4},
      // hidden columns come back as well; a missing party contact comes back null
      {"w_selectcompany",
       "中学,compno,compname,partycontactman,ispartyorg,employeenum",
       {"key:dw_1:Enter"},
       {"中学", "compno", "compname", "partycontactman", "ispartyorg", "employeenum"},
       {"", "2", "北京市第八十中学", nullptr, "0", "215"},
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window + " " + c.parm);
    auto out = pick(c.window, c.parm, c.actions);
    ASSERT_EQ(out.of("wf_setvalue").size(), 1u) << out.err << Json(out.events).dump();
    const Json back = out.of("wf_setvalue")[0];
    EXPECT_EQ(back["columns"], c.columns);
    EXPECT_EQ(back["values"], c.values);
    EXPECT_EQ(back["first"], c.first);
  }
}

TEST_P(Family, RegisterPickerSortsThroughThePropertyPath) {
  auto out = pick("w_selectrprhost", "2,,rprno,hostname",
                  {"dblclick:dw_1:membercount_t", "dump:dw_1:hostname", "dblclick:dw_1:membercount_t",
                   "dump:dw_1:hostname", "dblclick:dw_1:membercount_t", "key:dw_1:Enter"});
  ASSERT_EQ(out.of("rows").size(), 2u) << out.err;
  EXPECT_EQ(out.of("rows")[0]["rows"], Json({{"李王芳"}, {"张伟"}, {"王建国"}}));
  EXPECT_EQ(out.of("rows")[1]["rows"], Json({{"王建国"}, {"张伟"}, {"李王芳"}}));
  // The first household stays highlighted and current through the sorts: it is the one handed back.
  EXPECT_EQ(out.of("wf_setvalue")[0]["values"], Json({"", "", "110105000000000001", "王建国"}));
}

// After a header sort the current row is the highlighted one, which moved with its row: Enter hands
// back what the user sees highlighted, and the status line tells its new place.
TEST_P(Family, AfterASortTheCurrentRowFollowsTheHighlight) {
  struct Case {
    std::string window, parm, header, column;
    size_t value;  // the handed-back value's index
  };
  const Case cases[] = {
      {"w_selectperson", "王,personno", "personname_t", "personno", 1},
      {"w_selectpersoncondition", "王,personno;1=1", "personname_t", "personno", 1},
      {"w_selectkeeperinfo", ",personno", "personname_t", "personno", 1},
      {"w_selecthostname", ",rprno", "hostname_t", "rprno", 1},
      {"w_selectrprhost", "2,,rprno,hostname", "membercount_t", "rprno", 2},
      {"w_selectcompany", ",compname", "compname_t", "compname", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    // The last row is highlighted; ascending and then descending, it moves in at least one sort.
    const std::string dump = "dump:dw_1:" + c.column;
    const std::string sort = "dblclick:dw_1:" + c.header;
    auto out = pick(c.window, c.parm, {"key:dw_1:End", dump, sort, dump, sort, dump, "key:dw_1:Enter"});
    ASSERT_EQ(out.status, 0) << out.err;
    const auto dumps = out.of("rows");
    ASSERT_EQ(dumps.size(), 3u) << Json(out.events).dump();
    const size_t rows = dumps[0]["rows"].size();
    ASSERT_EQ(dumps[0]["current"], rows);
    const Json chosen = dumps[0]["rows"].back().at(0);
    auto place = [&](const Json& d) {
      const Json& r = d["rows"];
      return static_cast<size_t>(std::find(r.begin(), r.end(), Json::array({chosen})) - r.begin()) + 1;
    };
    ASSERT_TRUE(place(dumps[1]) != rows || place(dumps[2]) != rows) << "the sorts must move the chosen row";
    for (size_t i = 1; i < dumps.size(); ++i) EXPECT_EQ(dumps[i]["current"], place(dumps[i])) << "after sort " << i;
    ASSERT_EQ(out.of("wf_setvalue").size(), 1u);
    EXPECT_EQ(out.of("wf_setvalue")[0]["values"][c.value], chosen);
    // The row-focus script told the status line where the highlighted row went.
    const size_t last = dumps[2]["current"].get<size_t>();
    EXPECT_EQ(out.of("status").back()["text"], "当前记录：" + std::to_string(last) + "/" + std::to_string(rows));
  }
}

// --- failures that leave the window open ----------------------------------------------------------

TEST_P(Family, ParametersTooShortRaiseTheArrayBoundsErrorAndLeaveTheListEmpty) {
  struct Case {
    std::string window, parm;
  };
  const Case cases[] = {
      {"w_selectpersoncondition", "王,personno"},  // no ";": no condition to read
      {"w_selectrprhost", "3,王"},                 // no column to search
      {"w_selectrprhost", "3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window + " " + c.parm);
    // Confirming the empty list hands nothing back and leaves the dialog open.
    auto out = pick(c.window, c.parm, {"dump:dw_1:rowno", "click:cb_ok", "key:dw_1:Escape"});
    ASSERT_EQ(out.status, 0) << out.err;
    EXPECT_EQ(out.kinds(), (std::vector<std::string>{"error", "rows", "close"}));
    EXPECT_EQ(out.of("error")[0]["number"], 20503);
    EXPECT_EQ(out.of("rows")[0]["rows"], Json::array());
    EXPECT_TRUE(out.of("close")[0]["value"].is_null());
  }
}

// --- the class tables --------------------------------------------------------------------------------

TEST(FamilyModule, EachMemberExportsItsOwnTableAndEntryPoints) {
  void* module = dlopen(QF_MODULE_PATH, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  ASSERT_NE(module, nullptr) << dlerror();
  qf::app::HeadlessServices services([](const Json&) {});
  rt::Runtime runtime(services);
  const std::pair<const char*, int> classes[] = {{"w_selectpersoncondition", 103},
                                                 {"w_selectkeeperinfo", 106},
                                                 {"w_selecthostname", 102},
                                                 {"w_selectrprhost", 67},
                                                 {"w_selectcompany", 104}};
  const std::pair<int, int> scripts[] = {{32770, 0},  {32770, 1},  {32770, 38}, {32796, 436},
                                         {32796, 60}, {32796, 40}, {32799, 34}, {32800, 34}};
  for (const auto& [name, group] : classes) {
    SCOPED_TRACE(name);
    auto table_fn = reinterpret_cast<qf_class_table_fn>(dlsym(module, (std::string("_getVtableInfo_") + name).c_str()));
    ASSERT_NE(table_fn, nullptr);
    const qf_class_table* table = nullptr;
    ASSERT_EQ(table_fn(runtime.handle(), static_cast<uint16_t>(group), &table), 0);
    ASSERT_EQ(table->object_count, 5u);
    for (size_t i = 0; i < std::size(scripts); ++i) {
      const std::string entry = "__fn_" + std::to_string(group) + "_" + std::to_string(scripts[i].first) + "_" +
                                std::to_string(scripts[i].second);
      SCOPED_TRACE(entry);
      void* fn = dlsym(module, entry.c_str());
      ASSERT_NE(fn, nullptr);
      EXPECT_EQ(reinterpret_cast<void*>(table->scripts[i + 1].fn), fn);
      EXPECT_EQ(table->scripts[i + 1].event, scripts[i].second);
    }
  }
  dlclose(module);
}

TEST_P(Family, WindowsDifferInTitleHintColourAndScrollBars) {
  struct Case {
    std::string window, parm, title, hint;
    bool recoloured, hscroll;
  };
  const std::string person_hint = "提示：选择一个人后，按[确定]按钮或按空格键确认。";
  const Case cases[] = {
      {"w_selectpersoncondition", "王,personno;1=1", "请在列表中选择你要找的人", person_hint, true, true},
      {"w_selectkeeperinfo", "王,personno", "请在列表中选择你要找的人", person_hint, false, true},
      {"w_selecthostname", "王,rprno", "请在列表中选择你要找的人", person_hint, false, true},
      {"w_selectrprhost", "3,王,hostname", "请在列表中选择你要找的人",
       "提示：选择一个人后，按[确定]按钮或按空格(或回车)键确认。", true, false},
      {"w_selectcompany", "中学,compno", "请在列表中选择你要找的单位",
       "提示：选择一个单位后，按[确定]按钮或按空格键确认。", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    struct Observer : qf::app::RunObserver {
      rt::Window* dialog = nullptr;
      Json seen;
      void window_opened(rt::Window& w) override { dialog = &w; }
      void finished() override {
        if (!dialog || !dialog->is_open()) return;
        rt::Control* st = dialog->find_control("st_1");
        rt::Control* dw = dialog->find_control("dw_1");
        seen = Json{dialog->text_of("title"), st->text_of("text"), !st->get("backcolor").is_null(),
                    dw->flag("hscrollbar", false)};
      }
    } observer;
    auto out = run_observed(db(), {c.window, "--parm", c.parm}, observer);
    ASSERT_EQ(out.status, 0) << out.err;
    EXPECT_EQ(observer.seen, Json({c.title, c.hint, c.recoloured, c.hscroll}));
  }
}

// --- the auxiliary list objects ------------------------------------------------------------------------

TEST_P(Family, AuxiliaryListsLoadIntoAHostWindow) {
  qf::app::HeadlessServices services([](const Json&) {});
  rt::Runtime runtime(services);
  runtime.sqlca().attach(rt::db::open(db()));
  qf::host::install(runtime);
  runtime.load_module(QF_MODULE_PATH);
  rt::Window& host = runtime.create_host_window("w_rprlist", nullptr);
  auto make_list = [&](const char* name, uint16_t id) -> rt::DataWindow& {
    auto control = runtime.make_control(rt::ObjectKind::DataWindow, "datawindow", name, id);
    auto& dwc = dynamic_cast<rt::DataWindowControl&>(host.add_control(std::move(control)));
    return dwc.dw();
  };

  rt::DataWindow& households = make_list("dw_rpr", 32771);
  ASSERT_TRUE(households.set_dataobject("d_rpr_select"));
  households.settransobject(&runtime.sqlca());
  ASSERT_EQ(households.retrieve(), 3);
  EXPECT_EQ(households.getitem(1, "rprno")->to_text(), "110105000000000001");
  EXPECT_EQ(households.getitem(3, "hostname")->to_text(), "张伟");
  EXPECT_EQ(households.getitem(3, "commno")->to_text(), "110105001002");
  EXPECT_EQ(households.describe("hostname.ColType"), "char(30)");
  EXPECT_EQ(households.describe("l_1.Type l_1.Band"), "line\ndetail");

  rt::DataWindow& others = make_list("dw_other", 32772);
  ASSERT_TRUE(others.set_dataobject("d_otherperson"));
  others.settransobject(&runtime.sqlca());
  EXPECT_EQ(others.retrieve(), -1) << "no database source to retrieve from";
  for (const auto& [no, name] : {std::pair{"P001", "王秀英"}, std::pair{"P006", "王建国"}}) {
    const int64_t row = others.insertrow(0);
    ASSERT_GT(row, 0);
    EXPECT_EQ(others.setitem(row, "personno", rt::Value(no)), 1);
    EXPECT_EQ(others.setitem(row, "personname", rt::Value(name)), 1);
  }
  ASSERT_EQ(others.rowcount(), 2);
  EXPECT_EQ(others.getitem(2, "personno")->to_text(), "P006");
  EXPECT_EQ(others.describe("personname_t.Text"), "参与人员");
  EXPECT_EQ(others.field_property(1, "personname", "background.color")->to_double(), 235 + 245 * 256 + 245 * 65536);
}

}  // namespace
