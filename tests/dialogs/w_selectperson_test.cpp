// The person picker against a small community database on each engine (a SQLite file, a schema on
// the PostgreSQL test server), driven as `quarnfield run` drives it.
#include <algorithm>
#include <chrono>

#include <gtest/gtest.h>

#include "tests/support/run_harness.h"

namespace {

using qf::test::Json;
using qf::test::run;

// Whole years from birth to today, as the age column computes them.
int64_t age_today(int y, int m, int d) {
  const auto now = std::chrono::year_month_day(std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now()));
  int64_t age = static_cast<int>(now.year()) - y;
  if (static_cast<unsigned>(now.month()) < static_cast<unsigned>(m) ||
      (static_cast<unsigned>(now.month()) == static_cast<unsigned>(m) &&
       static_cast<unsigned>(now.day()) < static_cast<unsigned>(d)))
    --age;
  return age;
}

class SelectPerson : public qf::test::EngineTest {
 protected:
  static void TearDownTestSuite() { databases_.clear(); }
  std::string db() { return databases_.get(engine()).location(); }
  qf::test::RunOutput pick(std::vector<std::string> args) {
    args.insert(args.begin(), "w_selectperson");
    return run(db(), std::move(args));
  }
  static std::vector<std::string> column(const Json& rows_event, size_t index) {
    std::vector<std::string> out;
    for (const Json& row : rows_event["rows"]) out.push_back(row[index].get<std::string>());
    return out;
  }
  static inline qf::test::SharedDatabases databases_{[](const qf::test::TestDatabase& database) {
    qf::test::make_person_db(database.location(), {
                                                      {.personno = "P001", .name = "王秀英"},
                                                      {.personno = "P002", .name = "王秀兰", .isdeath = "1"},
                                                      {.personno = "P003", .name = "王秀芳", .issave = "1"},
                                                      {.personno = "P004",
                                                       .name = "王秀珍",
                                                       .birthdate = std::nullopt,
                                                       .stature = std::nullopt,
                                                       .prepare2 = std::nullopt,
                                                       .has_company = false},
                                                      {.personno = "P005", .name = "王秀云", .has_other_info = false},
                                                      {.personno = "P006", .name = "李明", .sex = "2"},
                                                      {.personno = "P007", .name = "张伟"},
                                                  });
  }};
};

TEST_P(SelectPerson, ListsLivingPersonsWhoseNameContainsTheText) {
  struct Case {
    std::string search;
    std::vector<std::string> persons;
  };
  const Case cases[] = {
      {"王秀", {"P001", "P004"}},              // dead, set aside and without further attributes are left out
      {"秀英", {"P001"}},                      // anywhere in the name
      {"", {"P001", "P004", "P006", "P007"}},  // empty text: everybody listed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.search);
    auto out = pick({"--parm", c.search + ",personno", "dump:dw_1:personno"});
    ASSERT_EQ(out.status, 0) << out.err;
    ASSERT_EQ(out.of("rows").size(), 1u);
    std::vector<std::string> listed = column(out.of("rows")[0], 0);
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, c.persons);
    EXPECT_EQ(out.of("status")[1]["text"], "找到符合条件的共：" + std::to_string(c.persons.size()) + "人");
  }
}

TEST_P(SelectPerson, EnterHandsBackTheRequestedColumnsConvertedByType) {
  auto out = pick({"--parm", "王秀英,personno,personname,birthdate,age,stature,prepare2,sex", "key:dw_1:Enter"});
  ASSERT_EQ(out.status, 0) << out.err;
  ASSERT_EQ(out.kinds(), (std::vector<std::string>{"status", "status", "wf_setvalue", "close"}))
      << Json(out.events).dump();
  const Json back = out.of("wf_setvalue")[0];
  EXPECT_EQ(back["columns"],
            Json({"王秀英", "personno", "personname", "birthdate", "age", "stature", "prepare2", "sex"}));
  EXPECT_EQ(back["values"],
            Json({"", "P001", "王秀英", "1980-05-17", std::to_string(age_today(1980, 5, 17)), "170", "12.5", "1"}));
  EXPECT_EQ(back["first"], 2);
  EXPECT_EQ(out.of("close")[0]["value"], 1);
}

TEST_P(SelectPerson, HandBackEdgeCases) {
  struct Case {
    std::string parm;
    Json columns;
    Json values;
  };
  const Case cases[] = {
      // null items (no birth date, no age, no work-unit row) come back null
      {"王秀珍,personno,birthdate,age,compname,stature",
       {"王秀珍", "personno", "birthdate", "age", "compname", "stature"},
       {"", "P004", nullptr, nullptr, nullptr, nullptr}},
      // an unknown column leaves its slot as it was
      {"王秀英,personno,nosuch,personname", {"王秀英", "personno", "nosuch", "personname"}, {"", "P001", "", "王秀英"}},
      {"王秀英,personno,nosuch", {"王秀英", "personno", "nosuch"}, {"", "P001"}},
      // a name with a blank before it is no column either
      {"秀英, personno,personname", {"秀英", " personno", "personname"}, {"", "", "王秀英"}},
      // only a search text: a one-element column array, nothing to hand back
      {"王秀英", {"王秀英"}, Json::array()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parm);
    auto out = pick({"--parm", c.parm, "key:dw_1:Space"});
    ASSERT_EQ(out.of("wf_setvalue").size(), 1u) << out.err;
    EXPECT_EQ(out.of("wf_setvalue")[0]["columns"], c.columns);
    EXPECT_EQ(out.of("wf_setvalue")[0]["values"], c.values);
    EXPECT_EQ(out.of("close")[0]["value"], 1);
  }
}

// A ~ (modify's escape) or a \ (LIKE's escape on one engine) in the search text is the user's own
// character, not an escape of the one after it, on both engines.
TEST_P(SelectPerson, EscapeCharactersInTheSearchTextAreSearchedAsTyped) {
  qf::test::TestDatabase tilde(engine());
  qf::test::make_person_db(tilde.location(), {{.personno = "T1", .name = "波浪~号"},
                                              {.personno = "T2", .name = "波浪号"},
                                              {.personno = "T3", .name = "浪~~号"},
                                              {.personno = "T4", .name = "王芳"},
                                              {.personno = "T5", .name = "王\\芳"}});
  struct Case {
    std::string search;
    std::vector<std::string> persons;
  };
  const Case cases[] = {
      {"浪~号", {"T1"}}, {"~", {"T1", "T3"}}, {"~~", {"T3"}}, {"浪号", {"T2"}}, {"王\\芳", {"T5"}},  // not 王芳
      {"王\\", {"T5"}},  // a trailing backslash is no unfinished escape
      {"\\", {"T5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.search);
    auto out = run(tilde.location(), {"w_selectperson", "--parm", c.search + ",personno", "dump:dw_1:personno"});
    ASSERT_EQ(out.status, 0) << out.err;
    ASSERT_EQ(out.of("rows").size(), 1u) << Json(out.events).dump();
    std::vector<std::string> listed = column(out.of("rows")[0], 0);
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, c.persons);
  }
}

TEST_P(SelectPerson, RefusalsAndNotFound) {
  const Json quote{
      {"event", "messagebox"}, {"title", "提示"}, {"text", "名称中不能包含单引号,请重新修改名称"}, {"answer", 1}};
  const Json none{{"event", "messagebox"},
                  {"title", "提示信息"},
                  {"text", "没有找到符合条件的人。请先在个人信息或社区相关人员中录入此人。"},
                  {"answer", 1}};
  const Json closed0{{"event", "close"}, {"window", "w_selectperson"}, {"value", 0}};
  struct Case {
    std::string parm;
    std::vector<Json> events;
  };
  const Case cases[] = {
      {"O'Neil,personno", {quote, closed0}},
      {"O'Neil,personno,0", {quote, closed0}},  // the quote message is never suppressed
      {"无此人,personno", {none, closed0}},
      {"无此人,personno,0", {closed0}},      // ",0": no not-found message
      {"王秀兰,personno", {none, closed0}},  // dead
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parm);
    auto out = pick({"--parm", c.parm});
    EXPECT_EQ(out.events, c.events);
  }
}

TEST_P(SelectPerson, EscapeAndCancelCloseWithoutHandingBack) {
  auto escape = pick({"--parm", "王秀,personno", "key:dw_1:Escape"});
  ASSERT_EQ(escape.of("close").size(), 1u);
  EXPECT_TRUE(escape.of("close")[0]["value"].is_null());
  EXPECT_TRUE(escape.of("wf_setvalue").empty());

  auto cancel = pick({"--parm", "王秀,personno", "click:cb_exit"});
  ASSERT_EQ(cancel.of("close").size(), 1u);
  EXPECT_EQ(cancel.of("close")[0]["value"], -1);
  EXPECT_TRUE(cancel.of("wf_setvalue").empty());
}

TEST_P(SelectPerson, ArrowKeysMoveTheHighlightAndTheStatusLine) {
  auto out = pick({"--parm", ",personno", "dblclick:dw_1:personname_t", "key:dw_1:Down", "key:dw_1:Down", "key:dw_1:Up",
                   "key:dw_1:End", "key:dw_1:Home", "key:dw_1:PageDown", "key:dw_1:Enter"});
  std::vector<std::string> texts;
  for (const Json& e : out.of("status")) texts.push_back(e["text"]);
  // The sort takes the highlighted first person to row 2, and the current row goes with it.
  EXPECT_EQ(texts, (std::vector<std::string>{"当前记录：1/4", "找到符合条件的共：4人", "当前记录：2/4", "当前记录：3/4",
                                             "当前记录：4/4", "当前记录：3/4", "当前记录：4/4", "当前记录：1/4",
                                             "当前记录：4/4"}));
  EXPECT_EQ(out.of("wf_setvalue")[0]["values"], Json({"", "P007"}));
}

TEST_P(SelectPerson, HeaderDoubleClickTogglesTheSortInPinyinOrder) {
  auto out =
      pick({"--parm", ",personno", "dblclick:dw_1:personname_t", "dump:dw_1:personname", "dblclick:dw_1:personname_t",
            "dump:dw_1:personname", "dblclick:dw_1:personname_t", "dump:dw_1:personname", "dblclick:dw_1:rowno_t",
            "dump:dw_1:rowno,personname", "dblclick:dw_1:row:2", "dump:dw_1:personname"});
  ASSERT_EQ(out.status, 0) << out.err;
  auto dumps = out.of("rows");
  ASSERT_EQ(dumps.size(), 5u);
  const std::vector<std::string> ascending{"李明", "王秀英", "王秀珍", "张伟"};
  const std::vector<std::string> descending{"张伟", "王秀珍", "王秀英", "李明"};
  EXPECT_EQ(column(dumps[0], 0), ascending);
  EXPECT_EQ(column(dumps[1], 0), descending);
  EXPECT_EQ(column(dumps[2], 0), ascending);
  EXPECT_EQ(column(dumps[3], 1), ascending) << "sorting by the row number keeps the order";
  EXPECT_EQ(dumps[3]["rows"][0][0], 1);
  EXPECT_EQ(column(dumps[4], 0), ascending) << "a double-click on a row does not sort";
}

TEST_P(SelectPerson, OpenerWithoutSetValueLeavesTheDialogOpen) {
  auto out = pick({"--parm", "王秀英,personno", "--opener", "plain", "--trace", "key:dw_1:Enter", "key:dw_1:Escape"});
  ASSERT_EQ(out.status, 0) << out.err;
  // The failed call aborts cb_ok's clicked script, whose failure aborts the key script that triggered it.
  EXPECT_EQ(out.kinds(), (std::vector<std::string>{"status", "status", "trace", "error", "trace", "error", "close"}));
  EXPECT_EQ(out.of("trace")[0]["text"], "*** WE HAVE A PROBLEM HERE. Error = 1234 ***");
  EXPECT_EQ(out.of("trace")[1]["text"], "*** WE HAVE A PROBLEM HERE. Error = 11e8 ***");
  EXPECT_EQ(out.of("error")[0]["number"], 25015);
  EXPECT_TRUE(out.of("close")[0]["value"].is_null()) << "closed by the later Escape, not by the failed confirmation";
}

TEST_P(SelectPerson, BadCommandLines) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string message;
  };
  const Case cases[] = {
      {{"--parm", "王,personno", "wiggle:dw_1"}, 2, "unknown action 'wiggle:dw_1'"},
      {{"--parm", "王,personno", "key:dw_1:F13"}, 2, "unknown key 'F13'"},
      {{"--parm", "王,personno", "click:cb_nosuch"}, 2, "unknown control 'cb_nosuch'"},
      {{"--parm", "王,personno", "row:dw_1:99"}, 2, "row 99 is not shown"},
      {{"--parm", "王,personno", "dblclick:dw_1:nosuch_t"}, 2, "unknown object 'nosuch_t'"},
      {{"--parm", "王,personno", "dump:dw_1:personno,nosuch"}, 2, "unknown column 'nosuch'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    auto out = pick(c.args);
    EXPECT_EQ(out.status, c.status);
    EXPECT_NE(out.err.find(c.message), std::string::npos) << out.err;
  }
  auto window = run(db(), {"w_nosuch"});
  EXPECT_EQ(window.status, 2);
  EXPECT_NE(window.err.find("unknown window 'w_nosuch'"), std::string::npos);
  auto missing = run(on_sqlite() ? "/nonexistent-dir/missing.db" : "postgresql://desk:s3cret@127.0.0.1:1/community",
                     {"w_selectperson"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find(on_sqlite() ? "database not found"
                                         : "cannot open database: Cannot connect to the database "
                                           "server at postgresql://desk:***@127.0.0.1:1/community"),
            std::string::npos)
      << missing.err;
  EXPECT_TRUE(missing.events.empty());
}

TEST_P(SelectPerson, BytesThatAreNotUtf8PrintAsReplacementCharacters) {
  // The list is read-only, so the edit is reported as ignored with the action as typed; the run
  // harness parses every line as JSON.
  auto out = pick({"--parm", "王秀,personno", "edit:dw_1:1:personname:\xff"});
  ASSERT_EQ(out.status, 0) << out.err;
  const auto ignored = out.of("ignored");
  ASSERT_EQ(ignored.size(), 1u) << Json(out.events).dump();
  EXPECT_EQ(ignored[0]["action"], "edit:dw_1:1:personname:\uFFFD");
  EXPECT_EQ(out.kinds().back(), "ignored");  // the dialog stays open
}

// LIKE follows each engine's own rule for ASCII letters: SQLite ignores their case, PostgreSQL
// does not. Chinese names, which have no case, are found alike (the tests above).
TEST_P(SelectPerson, LatinLettersInANameMatchTheEnginesWay) {
  qf::test::TestDatabase database(engine());
  qf::test::make_person_db(database.location(), {{.personno = "L1", .name = "Smith"},
                                                 {.personno = "L2", .name = "SMITHERS"},
                                                 {.personno = "L3", .name = "史密斯"}});
  struct Case {
    std::string search;
    std::vector<std::string> sqlite, postgresql;
  };
  const Case cases[] = {
      {"smith", {"L1", "L2"}, {}},
      {"Smith", {"L1", "L2"}, {"L1"}},
      {"SMITH", {"L1", "L2"}, {"L2"}},
      {"密", {"L3"}, {"L3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.search);
    const std::vector<std::string>& expected = on_sqlite() ? c.sqlite : c.postgresql;
    if (expected.empty()) {  // nothing found: the picker closes at once (",0": without a message)
      auto out = run(database.location(), {"w_selectperson", "--parm", c.search + ",personno,0"});
      EXPECT_EQ(out.kinds(), (std::vector<std::string>{"close"})) << Json(out.events).dump();
      continue;
    }
    auto out = run(database.location(), {"w_selectperson", "--parm", c.search + ",personno,0", "dump:dw_1:personno"});
    ASSERT_EQ(out.status, 0) << out.err;
    ASSERT_EQ(out.of("rows").size(), 1u);
    std::vector<std::string> listed = column(out.of("rows")[0], 0);
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, expected);
  }
}

QF_ON_BOTH_ENGINES(SelectPerson);

}  // namespace
