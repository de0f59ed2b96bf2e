// The parameter maintenance window against a real parameter table on each engine: opening, the
// administrator test on every path that writes, the save in one transaction (and its failure
// through a trigger that rejects one value), the roll-back, the close prompt's three answers, help
// and the synchronisation settings behind the link.
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include <gtest/gtest.h>

#include "host/host.h"
#include "tests/dialogs/globalparm_fixture.h"
#include "tests/support/run_harness.h"

namespace {

using qf::test::Json;
using qf::test::run;
using qf::test::globalparm::edit;
using qf::test::globalparm::execute;
using qf::test::globalparm::Session;
using qf::test::globalparm::stored;
using Texts = std::vector<std::string>;

// Drives the parameter maintenance window through the run harness, either as one scripted run
// whose output events are inspected afterwards or as a live Session acted on step by step, and
// checks the parameter table with stored and execute. The fixture gives every test a fresh
// database seeded by make_parm_db, with folder_ stored as parameter 4, and QF_ON_BOTH_ENGINES runs
// each test on both engines. The constants are the window's exact texts and are compared whole, so
// any change to its wording fails these tests. Tests that write parameter 7 set it back to 否, so
// each following case starts from the same stored state.
constexpr const char* kAdmin = "枢务长";
constexpr const char* kNotAdminWarning = "您不是管理员，不能修改系统参数的设置！";
constexpr const char* kSaved = "保存成功！";
constexpr const char* kPrompt = "是否保存当前所做修改?";

// Keeps every messagebox event's text in the order shown, so one equality checks the whole
// sequence of dialogs, warnings included.
Texts message_texts(const qf::test::RunOutput& out) {
  Texts texts;
  for (const Json& e : out.of("messagebox")) texts.push_back(e["text"]);
  return texts;
}

class GlobalParm : public qf::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // When the base fixture skipped this engine or failed fatally, no folders or database are made
    // and the test body is expected not to run.
    if (IsSkipped() || HasFatalFailure()) return;
    // Both folders must exist on disk because the window refuses a backup folder that does not
    // exist; other_folder_ is the valid target that the saves switch to.
    std::filesystem::create_directories(folder_);
    std::filesystem::create_directories(other_folder_);
    database_ = std::make_unique<qf::test::TestDatabase>(engine());
    db_ = database_->location();
    qf::test::globalparm::make_parm_db(db_, folder_);
  }
  std::vector<int64_t> ids(const Json& rows_event) {
    std::vector<int64_t> out;
    // Takes the first column of each dumped row; the dumps here ask for parmid, so the result is
    // parameter ids in display order.
    for (const Json& row : rows_event["rows"]) out.push_back(row[0]);
    return out;
  }

  // dir_ must stay declared before folder_ and other_folder_, because members are initialised in
  // declaration order and both of them call dir_.file.
  qf::test::TempDir dir_;  // the backup folders
  std::unique_ptr<qf::test::TestDatabase> database_;
  std::string db_;
  // The trailing slash is part of the stored and shown value, which the tests compare exactly
  // against the folder field and parameter 4.
  std::string folder_ = dir_.file("backup") + "/";
  std::string other_folder_ = dir_.file("elsewhere");
};

TEST_P(GlobalParm, OpensWithBothViewsAndTheStoredFolder) {
  auto out = run(db_, {"w_globalparm", "--user", kAdmin, "dump:dw_data:parmid", "dump:dw_work:parmid"});
  ASSERT_EQ(out.status, 0) << out.err;
  EXPECT_TRUE(out.of("messagebox").empty());
  ASSERT_EQ(out.of("rows").size(), 2u);
  // Parameter 4 appears in neither grid: the system view holds 1 to 3 and 101 to 102, the work
  // view holds 5 to 20, and the folder field shows parameter 4 instead.
  EXPECT_EQ(ids(out.of("rows")[0]), (std::vector<int64_t>{1, 2, 3, 101, 102}));
  EXPECT_EQ(ids(out.of("rows")[1]), (std::vector<int64_t>{5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}));

  // Parameter 4 fills the folder field; null or empty keeps the field's own text.
  struct Case {
    const char* stored_sql;
    std::string shown;
  };
  const Case cases[] = {
      {"", folder_},
      {"UPDATE ts_globalparm SET parmvalue = NULL WHERE parmid = 4", "C:\\"},
      {"UPDATE ts_globalparm SET parmvalue = '' WHERE parmid = 4", "C:\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored_sql);
    // The first case has empty SQL and runs no statement, so it checks the value make_parm_db
    // stored; the later cases run in order on the same database, each with a new Session.
    if (*c.stored_sql) execute(db_, c.stored_sql);
    Session s(db_, kAdmin);
    EXPECT_EQ(s.control("sle_dbbakpath").text_of("text"), c.shown);
    // The grids and tab pages must sit inside the tab control's hierarchy, not directly on the
    // window.
    EXPECT_EQ(s.control("dw_data").parent(), &s.control("tabpage_1"));
    EXPECT_EQ(s.control("tabpage_2").parent(), &s.control("tab_1"));
  }
}

TEST_P(GlobalParm, OnlyTheAdministratorMaySave) {
  struct Case {
    std::vector<std::string> user;
    bool administrator;
  };
  const Case cases[] = {
      {{"--user", kAdmin}, true},
      {{"--userno", "eyucqve_vtdpv"}, true},
      {{"--user", "张三", "--userno", "EYUCQVE_VTDPV"}, false},  // exact, case-sensitive
      {{"--user", "枢务长 "}, false},
      {{}, false},  // no user at all
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.user));
    std::vector<std::string> args{"w_globalparm"};
    args.insert(args.end(), c.user.begin(), c.user.end());
    // The edit goes in before the save click, so a non-administrator run shows whether the grid
    // still accepts typing while the save itself is blocked.
    args.insert(args.end(), {edit("dw_work", 7, "是"), "click:cb_save"});
    auto out = run(db_, args);
    ASSERT_EQ(out.status, 0) << out.err;
    Texts shown = message_texts(out);
    if (c.administrator) {
      EXPECT_EQ(shown, Texts{kSaved});
      EXPECT_EQ(stored(db_, 7), "是");
      // Puts parameter 7 back so the following non-administrator cases can expect 否.
      execute(db_, "UPDATE ts_globalparm SET parmvalue = '否' WHERE parmid = 7");
    } else {
      EXPECT_EQ(shown, Texts{kNotAdminWarning}) << "warned at open; the grid took the edit";
      ASSERT_EQ(out.of("ignored").size(), 1u) << "the save button is disabled";
      EXPECT_EQ(stored(db_, 7), "否");
    }
  }
}

TEST_P(GlobalParm, YesInTheClosePromptDoesNotSaveForOtherUsers) {
  // The four answers line up with the first four message boxes in order, warnings included: OK,
  // Yes to the prompt, OK to the refusal, then No, which leads to the last warning and the close.
  auto out = run(db_, {"w_globalparm", "--user", "张三", "--answer", "1", "--answer", "1", "--answer", "1", "--answer",
                       "2", edit("dw_work", 7, "是"), edit("dw_data", 1, "300"), "close", "close"});
  ASSERT_EQ(out.status, 0) << out.err;
  Texts shown = message_texts(out);
  // Yes: the save refuses and the window stays; No: the roll-back (with its warning) and the close.
  EXPECT_EQ(shown,
            (Texts{kNotAdminWarning, kPrompt, "您不是管理员，不能保存系统参数的设置！", kPrompt, kNotAdminWarning}));
  ASSERT_EQ(out.of("close").size(), 1u);
  EXPECT_EQ(stored(db_, 7), "否");
  // Neither page's edit reached the database: parameter 7 keeps 否 and parameter 1 keeps 50.
  EXPECT_EQ(stored(db_, 1), "50");
}

TEST_P(GlobalParm, SaveWritesBothPagesAndTheFolderAndRefreshesTheGlobals) {
  Session s(db_, kAdmin);
  // The folder is typed with spaces on both sides; the save stores it trimmed.
  s.act({"type:sle_dbbakpath:  " + other_folder_ + "  ", edit("dw_data", 1, "200"), edit("dw_data", 101, "是"),
         edit("dw_data", 102, "新值"), edit("dw_work", 6, "当天"), edit("dw_work", 8, "是"), "click:cb_save"});
  EXPECT_EQ(s.messages(), Texts{kSaved});

  // Parameters 2, 7, 9 and 10 were not edited and keep their values, which checks that the save
  // touches only the edited rows.
  const std::pair<int64_t, const char*> expected[] = {{1, "200"}, {2, "是"},  {6, "当天"}, {7, "否"},    {8, "是"},
                                                      {9, "是"},  {10, "是"}, {101, "是"}, {102, "新值"}};
  for (auto [id, value] : expected) EXPECT_EQ(stored(db_, id), value) << id;
  EXPECT_EQ(stored(db_, 4), other_folder_) << "trimmed";

  const qf::host::Globals& g = qf::host::globals();
  EXPECT_EQ(g.gs_firstrow, qf::rt::Value("200"));
  EXPECT_EQ(g.gs_autoadd, qf::rt::Value("是"));
  EXPECT_EQ(g.gs_autoelder, qf::rt::Value("每个月末"));
  EXPECT_EQ(g.gs_dbbakpath, qf::rt::Value(other_folder_));
  EXPECT_EQ(g.gs_modifyclose, qf::rt::Value("是"));
  EXPECT_EQ(g.gs_rprperson, qf::rt::Value("是"));
  // Each business parameter goes into gs_workparm at its id minus one: parameter 6 into slot 5, 10
  // into slot 9, and 20 into slot 19.
  EXPECT_EQ(g.gs_workparm[5], qf::rt::Value("当天"));
  EXPECT_EQ(g.gs_workparm[9], qf::rt::Value("是"));
  EXPECT_EQ(g.gs_workparm[19], qf::rt::Value("否"));
  EXPECT_TRUE(g.gs_workparm[3].is_null()) << "slot 4 is not a business parameter's";

  // During the save dw_data holds a view that includes parameter 4; afterwards it is back to the
  // five system rows, and no row of either grid is left modified.
  EXPECT_EQ(s.grid("dw_data").dw().rowcount(), 5) << "back in the system view";
  EXPECT_EQ(s.grid("dw_data").dw().modifiedcount() + s.grid("dw_work").dw().modifiedcount(), 0);
  // A second save with nothing pending writes nothing and only reports that there was no change.
  s.act({"click:cb_save"});
  EXPECT_EQ(s.messages(), Texts{"您没有做任何修改！不需要保存。"});
  s.act({"close"});
  EXPECT_FALSE(s.is_open()) << "nothing pending: no prompt";
  EXPECT_TRUE(s.messages().empty());
}

TEST_P(GlobalParm, AChangedFolderAloneIsAChange) {
  // The {3} answers the close prompt with Cancel, as in ClosePromptAnswers, so the window stays
  // open for the save that follows.
  Session s(db_, kAdmin, {3});
  s.act({"type:sle_dbbakpath:" + other_folder_, "close"});
  EXPECT_EQ(s.messages(), Texts{kPrompt});
  ASSERT_TRUE(s.is_open()) << "cancelled";
  s.act({"click:cb_save"});
  EXPECT_EQ(s.messages(), Texts{kSaved});
  EXPECT_EQ(stored(db_, 4), other_folder_);
  s.act({"close"});
  EXPECT_FALSE(s.is_open());
}

TEST_P(GlobalParm, SaveRefusesAMissingFolderAndAnEditItsRuleRefuses) {
  Session s(db_, kAdmin);
  // Typing and then clicking moves focus out of the field, which gives the field's own warning
  // before the save's refusal; focus is then returned to the field.
  s.act({edit("dw_work", 7, "是"), "type:sle_dbbakpath:" + dir_.file("missing"), "click:cb_save"});
  // Leaving the field warns first; the save then refuses with its own message.
  EXPECT_EQ(s.messages(),
            (Texts{"数据库备份的默认路径不存在！请重新输入。", "您设置的数据库备份默认路径不存在！请重新输入。"}));
  EXPECT_EQ(s.window().text_of("focus"), "sle_dbbakpath");
  EXPECT_EQ(stored(db_, 7), "否");

  // An edit still open in a cell goes through its rule before anything is saved.
  s.act({"type:sle_dbbakpath:" + folder_});
  // This leaves an uncommitted edit in row 1 (parameter 1), column 3; the save must run that
  // cell's rule, which allows 1 to 500000 or 全部, and it writes nothing when the rule refuses.
  s.grid("dw_data").dw().set_edit_text(1, 3, "abc");
  s.act({"click:cb_save"});
  EXPECT_EQ(s.messages(), Texts{"请设置一个合理的数值（1至500000）或“全部”"});
  EXPECT_EQ(stored(db_, 7), "否");
}

// The folder's column holds 50 characters: a longer folder is refused before the save on both
// engines (one would store it whole, the other fail), a folder of exactly 50 is saved.
TEST_P(GlobalParm, SaveRefusesAFolderLongerThanItsColumn) {
  // The base must be ASCII and shorter than 50 so that folder_of can pad it to an exact character
  // count with a three-byte character.
  const std::string base = dir_.path().string() + "/";  // ASCII: one character per byte
  ASSERT_LT(base.size(), 50u);
  // Worked example: with a 30-character base, folder_of(51) appends 21 characters, giving 51
  // characters but 93 bytes, so the limit checked is in characters. The directory is created so
  // that only the length check can refuse it.
  auto folder_of = [&](size_t characters) {
    std::string name;
    for (size_t i = base.size(); i < characters; ++i) name += "备";  // three bytes, one character
    std::filesystem::create_directories(base + name);
    return base + name;
  };
  const std::string too_long = folder_of(51);
  Session s(db_, kAdmin);
  s.act({"type:sle_dbbakpath:" + too_long, "click:cb_save"});
  EXPECT_EQ(s.messages(), Texts{"数据库备份默认路径最多50个字符，您设置的有51个！请选择较短的路径。"});
  EXPECT_EQ(s.window().text_of("focus"), "sle_dbbakpath");
  // The refused folder is not written; parameter 4 still holds the seeded folder.
  EXPECT_EQ(stored(db_, 4), folder_);

  const std::string fits = folder_of(50);
  s.act({"type:sle_dbbakpath:" + fits, "click:cb_save"});
  EXPECT_EQ(s.messages(), Texts{kSaved});
  EXPECT_EQ(stored(db_, 4), fits);
}

// A save behind another session's lock on the parameter rows gives up after a few seconds on both
// engines (the test's other session lets go after 20 s, so a save that waits for it succeeds and
// fails the test instead of hanging it) and says why before the save's own message.
TEST_P(GlobalParm, ASaveBehindAnotherSessionsLockGivesUpAndSaysWhy) {
  auto other = database_->open();
  // On the server engine, this timeout ends the other session's idle transaction after 20 s, so a
  // save that waited past its own timeout would succeed rather than hang.
  if (!on_sqlite()) other->execute_script("SET idle_in_transaction_session_timeout = '20s'");
  other->begin();
  // A no-op update inside an open transaction holds the lock on parameter 4's row without changing
  // its value.
  other->execute("UPDATE ts_globalparm SET parmvalue = parmvalue WHERE parmid = 4", {});

  Session s(db_, kAdmin);
  s.act({"type:sle_dbbakpath:" + other_folder_, "click:cb_save"});
  std::vector<Json> locked;
  for (const Json& e : s.events)
    if (e["event"] == "rows_locked") locked.push_back(e);
  // Exactly one rows_locked event on dw_data, carrying the runtime's lock-timeout text, is
  // expected before the save's failure message.
  EXPECT_EQ(locked,
            std::vector<Json>{Json(
                {{"event", "rows_locked"}, {"control", "dw_data"}, {"text", qf::rt::db::lock_timeout_message()}})});
  EXPECT_EQ(s.messages(), Texts{"保存系统参数失败！"});

  other->rollback();
  // Once the lock is released, the same pending folder change saves without being typed again.
  s.act({"click:cb_save"});
  EXPECT_EQ(s.messages(), Texts{kSaved});
  EXPECT_EQ(stored(db_, 4), other_folder_);
}

TEST_P(GlobalParm, AnOpenEditIsSavedOnTheRowItWasTypedIn) {
  // Row 5 of the system view is parameter 102; in the save view row 5 is parameter 101.
  Session s(db_, kAdmin);
  // Row 5 of the system view is parameter 102, but row 5 of the save view is 101; the save must
  // apply the open edit to 102.
  s.grid("dw_data").dw().set_edit_text(5, 3, "新值");
  s.act({"click:cb_save"});
  EXPECT_EQ(s.messages(), Texts{kSaved});
  EXPECT_EQ(stored(db_, 102), "新值");
  EXPECT_EQ(stored(db_, 101), "否");
  EXPECT_EQ(stored(db_, 4), folder_);

  // The close prompt counts an open edit as a change too.
  s.grid("dw_work").dw().set_edit_text(3, 3, "是");
  s.act({"close"});
  EXPECT_EQ(s.messages(), Texts{kPrompt});
}

// Records, each time dw_data's rows change wholesale, whether redraw was on while parameter 4 was shown.
struct RedrawWatch : qf::rt::DataWindowListener {
  explicit RedrawWatch(qf::rt::DataWindowControl& c) : control(c) {}
  // Called when dw_data's rows are replaced as a whole; it adds one entry for each reset whose
  // rows include parameter 4.
  void rows_reset() override {
    const qf::rt::DataWindow& dw = control.dw();
    for (int64_t row = 1; row <= dw.rowcount(); ++row)
      if (dw.getitem(row, "parmid")->to_double() == 4) redraw_while_shown.push_back(control.flag("redraw", true));
  }
  qf::rt::DataWindowControl& control;
  std::vector<bool> redraw_while_shown;
};

TEST_P(GlobalParm, Parameter4IsShownOnlyWhileRedrawIsOff) {
  Session s(db_, kAdmin);
  RedrawWatch watch(s.grid("dw_data"));
  // The listener sees the rows being replaced during the save, so a view that includes parameter 4
  // is caught while it is applied.
  s.grid("dw_data").set_view_listener(&watch);
  s.act({edit("dw_data", 1, "200"), "click:cb_save"});
  // Detached before the test ends because watch is declared after s and is destroyed first, and s
  // must not call into it afterwards.
  s.grid("dw_data").set_view_listener(nullptr);
  EXPECT_EQ(s.messages(), Texts{kSaved});
  // A non-empty record shows that the save view was used; every entry being false means parameter
  // 4 was never drawn.
  ASSERT_FALSE(watch.redraw_while_shown.empty()) << "the save view was applied";
  for (bool on : watch.redraw_while_shown) EXPECT_FALSE(on);
  EXPECT_TRUE(s.grid("dw_data").flag("redraw", true));
}

TEST_P(GlobalParm, AFailingPageRollsBackBothAndKeepsEveryEditForAnotherAttempt) {
  struct Case {
    int64_t rejected;
    int64_t page;
    const char* message;
  };
  const Case cases[] = {
      {7, 2, "保存业务参数失败！"},  // after the system grid's statements succeeded
      {1, 1, "保存系统参数失败！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // Each case needs its own database because reject_updates_of installs a trigger that makes
    // updates of one parameter fail.
    qf::test::TestDatabase database(engine());
    const std::string db = database.location();
    qf::test::globalparm::make_parm_db(db, folder_);
    qf::test::globalparm::reject_updates_of(db, engine(), c.rejected);
    Session s(db, kAdmin);
    s.act(
        {edit("dw_data", 1, "300"), edit("dw_work", 7, "是"), "type:sle_dbbakpath:" + other_folder_, "click:cb_save"});
    EXPECT_EQ(s.messages(), Texts{c.message});
    // The tab of the failing page is selected: page 2 when parameter 7 is rejected after the
    // system grid's statements had already run, page 1 when parameter 1 is rejected.
    EXPECT_EQ(s.control("tab_1").get("selectedtab"), qf::rt::Value(c.page));
    // Nothing stays in the database, including the system page's and the folder's writes from the
    // first case; the grids keep every edit, and the globals keep their old values.
    EXPECT_EQ(stored(db, 1), "50");
    EXPECT_EQ(stored(db, 4), folder_);
    EXPECT_EQ(stored(db, 7), "否");
    EXPECT_EQ(s.shown("dw_data", 1), "300");
    EXPECT_EQ(s.shown("dw_work", 7), "是");
    EXPECT_EQ(s.grid("dw_data").dw().rowcount(), 5) << "back in the system view";
    EXPECT_TRUE(s.grid("dw_data").flag("redraw", true));
    EXPECT_EQ(qf::host::globals().gs_firstrow, qf::rt::Value("50"));
    EXPECT_EQ(qf::host::globals().gs_dbbakpath, qf::rt::Value(folder_));

    // With the trigger removed, the same edits save on one click without being typed again.
    qf::test::globalparm::accept_updates(db, engine());
    s.act({"click:cb_save"});
    EXPECT_EQ(s.messages(), Texts{kSaved});
    EXPECT_EQ(stored(db, 1), "300");
    EXPECT_EQ(stored(db, 4), other_folder_);
    EXPECT_EQ(stored(db, 7), "是");
  }
}

TEST_P(GlobalParm, RollBackDropsTheEditsAndReadsTheDatabaseAgain) {
  Session s(db_, kAdmin);
  s.act({edit("dw_data", 2, "否"), edit("dw_work", 7, "是"), "type:sle_dbbakpath:" + other_folder_});
  // The database is changed behind the window so the roll-back can be seen to read it again, not
  // only to drop the edits.
  execute(db_, "UPDATE ts_globalparm SET parmvalue = '每个年末' WHERE parmid = 3");
  execute(db_, "UPDATE ts_globalparm SET parmvalue = '" + dir_.path().string() + "' WHERE parmid = 4");
  s.act({"click:cb_roll"});
  EXPECT_TRUE(s.messages().empty());
  EXPECT_EQ(s.shown("dw_data", 2), "是");
  EXPECT_EQ(s.shown("dw_data", 3), "每个年末");
  EXPECT_EQ(s.shown("dw_work", 7), "否");
  EXPECT_EQ(s.grid("dw_data").dw().rowcount(), 5);
  // The work view holds parameters 5 to 20, which is 16 rows.
  EXPECT_EQ(s.grid("dw_work").dw().rowcount(), 16);
  EXPECT_EQ(s.grid("dw_data").dw().modifiedcount() + s.grid("dw_work").dw().modifiedcount(), 0);
  EXPECT_EQ(s.control("sle_dbbakpath").text_of("text"), dir_.path().string());
}

TEST_P(GlobalParm, ClosePromptAnswers) {
  struct Case {
    int answer;
    std::vector<std::string> then;
    Texts messages;
    size_t closes;
    const char* stored7;
  };
  const Case cases[] = {
      // Yes saves and stays; the next close finds nothing to ask about.
      {1, {"dump:dw_work:parmvalue", "close"}, {kPrompt, kSaved}, 1, "是"},
      // No reads the database again and closes.
      {2, {}, {kPrompt}, 1, "否"},
      // Cancel stays with the edit kept.
      {3, {"dump:dw_work:parmvalue"}, {kPrompt}, 0, "否"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    // Each case is a separate run with one answer for the close prompt; c.then adds the steps
    // after that answer.
    std::vector<std::string> args{"w_globalparm",           "--user", kAdmin, "--answer", std::to_string(c.answer),
                                  edit("dw_work", 7, "是"), "close"};
    args.insert(args.end(), c.then.begin(), c.then.end());
    auto out = run(db_, args);
    ASSERT_EQ(out.status, 0) << out.err;
    Texts shown = message_texts(out);
    EXPECT_EQ(shown, c.messages);
    EXPECT_EQ(out.of("close").size(), c.closes);
    EXPECT_EQ(stored(db_, 7), c.stored7);
    if (!out.of("rows").empty()) {
      // The third row dumped from dw_work is parameter 7, so the edit is either still pending
      // (Cancel) or saved and redisplayed (Yes).
      EXPECT_EQ(out.of("rows")[0]["rows"][2][0], "是") << "the edit is still shown";
    }
    // Puts parameter 7 back so the next case starts from 否.
    execute(db_, "UPDATE ts_globalparm SET parmvalue = '否' WHERE parmid = 7");
  }
  auto untouched = run(db_, {"w_globalparm", "--user", kAdmin, "close"});
  // A window opened and closed without edits gives only the close event: no prompt and no other
  // message box.
  EXPECT_EQ(untouched.kinds(), (std::vector<std::string>{"close"}));
}

TEST_P(GlobalParm, HelpOpensTheShippedTopic) {
  auto out = run(db_, {"w_globalparm", "--user", kAdmin, "click:cb_help"});
  ASSERT_EQ(out.of("help").size(), 1u) << out.err;
  EXPECT_EQ(out.of("help")[0], (Json{{"event", "help"}, {"file", "Quarnfield.chm"}, {"topic", "系统参数维护"}}));

  // The help shipped with the program maps that topic to a page of the same title.
  const std::filesystem::path help = std::filesystem::path(__FILE__).parent_path() / "../../resources/help";
  std::ifstream topics(help / "topics.tsv");
  std::string page;
  for (std::string line; std::getline(topics, line);)
    if (line.rfind("系统参数维护\t", 0) == 0) page = line.substr(line.find('\t') + 1);
  ASSERT_FALSE(page.empty());
  std::ifstream file(help / page);
  std::stringstream html;
  html << file.rdbuf();
  EXPECT_NE(html.str().find("<title>系统参数维护</title>"), std::string::npos) << page;
}

TEST_P(GlobalParm, TheLinkOpensTheSynchronisationSettings) {
  const std::string port_message = "端口号应为1至65535之间的整数！";
  struct Case {
    const char* setup;
    const char* user;
    std::vector<std::string> typed;
    Texts messages;
    std::string row;
  };
  const Case cases[] = {
      {"",
       kAdmin,
       {"type:sle_serverip:192.168.1.9", "type:sle_port:9001", "type:sle_syncuser:u1"},
       {kSaved},
       "192.168.1.9/9001/u1"},
      {"", kAdmin, {"type:sle_port: 9100 "}, {kSaved}, "10.0.0.1/9100/old"},  // the other fields as read
      {"DELETE FROM ts_syncparm", kAdmin, {"type:sle_serverip:10.9.9.9", "type:sle_port:80"}, {kSaved}, "10.9.9.9/80/"},
      {"", kAdmin, {"type:sle_port:0"}, {port_message}, "10.0.0.1/8860/old"},
      {"", kAdmin, {"type:sle_port:65536"}, {port_message}, "10.0.0.1/8860/old"},
      {"", kAdmin, {"type:sle_port:90a"}, {port_message}, "10.0.0.1/8860/old"},
      {"", kAdmin, {"type:sle_serverip:  "}, {"请输入同步服务器的IP地址！"}, "10.0.0.1/8860/old"},
      {"", "张三", {"type:sle_port:9001"}, {}, "10.0.0.1/8860/old"},  // the OK button is disabled
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.typed));
    // Each case starts with one seeded synchronisation row; setup can remove it to check the
    // window against an empty table.
    execute(db_, "DELETE FROM ts_syncparm; INSERT INTO ts_syncparm VALUES (1, '10.0.0.1', 8860, 'old');");
    if (*c.setup) execute(db_, c.setup);
    std::vector<std::string> args{"w_globalparm", "--user", c.user, "click:shl_1"};
    args.insert(args.end(), c.typed.begin(), c.typed.end());
    args.push_back("click:cb_ok");
    const bool saves = c.messages == Texts{kSaved};
    // A refused entry leaves the settings window open, so Cancel is clicked to close it; a save
    // closes it on its own.
    if (!saves) args.push_back("click:cb_cancel");
    args.push_back("dump:dw_data:parmid");  // back in the parameter window
    auto out = run(db_, args);
    ASSERT_EQ(out.status, 0) << out.err;
    Texts shown = message_texts(out);
    // A non-administrator run first shows the parameter window's warning at open; that warning is
    // dropped so only the settings window's messages are compared.
    if (std::string(c.user) != kAdmin) shown.erase(shown.begin());  // the parameter window's own warning
    EXPECT_EQ(shown, c.messages);
    ASSERT_EQ(out.of("close").size(), 1u);
    EXPECT_EQ(out.of("close")[0]["window"], "w_datasynchro");
    // One rows event shows that the parameter window was still running after the settings window
    // closed.
    EXPECT_EQ(out.of("rows").size(), 1u);
    auto conn = qf::rt::db::open(db_);
    auto row =
        conn->select_one("SELECT serverip || '/' || serverport || '/' || COALESCE(syncuser, '') FROM ts_syncparm");
    EXPECT_EQ(row ? row->at(0).to_text() : "<none>", c.row);
  }
}

// Runs every test above on both engines.
QF_ON_BOTH_ENGINES(GlobalParm);

}  // namespace
