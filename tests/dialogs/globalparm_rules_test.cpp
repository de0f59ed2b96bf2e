// The parameter window's value rules as tables of edits against a real parameter table on each
// engine: what each parameter accepts, what it sets back and to which value, parameters 9 and 10
// following 8, the preset list narrowed on focus, and the backup-folder field.
#include <filesystem>
#include <map>
#include <memory>

#include <gtest/gtest.h>

#include "host/host.h"
#include "tests/dialogs/globalparm_fixture.h"
#include "tests/support/run_harness.h"

namespace {

using qf::test::Json;
using qf::test::globalparm::edit;
using qf::test::globalparm::focus;
using qf::test::globalparm::Session;
using Texts = std::vector<std::string>;

// The user whose sessions may save; AllRowsAsksFirst contrasts it with 张三, who may not.
constexpr const char* kAdmin = "枢务长";
const std::string kOnlyYesNo = "该参数只能选择“是”或者“否”！";
const std::string kFirstRows = "请设置一个合理的数值（1至500000）或“全部”";
const std::string kAllQuestion =
    "如果设置了“全部”，如果数据较多，那么数据列表第一次打开的时候，可能会比较慢！\r\n\r\n"
    "您确认要修改吗？如果确认修改点击“是”；不想修改点击“否”。";
const std::string kDays = "请设置一个合理的数值（1至200）或“当天”或“不提醒”";
const std::string kDaysText = "该参数只能选择“当天”或“不提醒”或者输入一个数值！";
const std::string kFolderMissing = "数据库备份的默认路径不存在！请重新输入。";

// Builds the warning that names the value parameter 8 must be set to first; the value is spliced
// between the fixed quotes.
std::string agree_with_8(const std::string& wanted) {
  return "保存该信息历史记录时，个人基本信息和个人其他信息、职业信息必须一致！\r\n所以您需要首先设置第8个参数（个人基本"
         "信息）为“" +
         wanted + "”。";
}

class GlobalParmRules : public qf::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // The backup folder exists before the parameter table is filled with its path, so the stored
    // path is a folder that exists.
    std::filesystem::create_directories(folder_);
    database_ = std::make_unique<qf::test::TestDatabase>(engine());
    db_ = database_->location();
    qf::test::globalparm::make_parm_db(db_, folder_);
  }
  // dir_ is declared before folder_ because folder_'s initializer calls dir_.file; folder_ always
  // ends in "/".
  qf::test::TempDir dir_;  // the backup folder
  std::unique_ptr<qf::test::TestDatabase> database_;
  std::string db_;
  std::string folder_ = dir_.file("backup") + "/";
};

// One case: edits in order, the message boxes they draw, and the values then shown by parameter id.
struct Case {
  std::string name;
  std::vector<std::string> edits;
  Texts messages;
  std::map<int64_t, std::string> shown;
};

void check(const std::string& db, const std::string& grid, const Case& c) {
  SCOPED_TRACE(c.name);
  // Each case opens its own Session, so message events and cell state do not carry over from the
  // previous case.
  Session s(db, kAdmin);
  s.act(c.edits);
  EXPECT_EQ(s.messages(), c.messages);
  for (const auto& [id, value] : c.shown) EXPECT_EQ(s.shown(grid, id), value) << "parameter " << id;
}

TEST_P(GlobalParmRules, SystemValues) {
  // Binds the grid so each case names only the parameter id; row numbers come from the fixture's
  // mapping.
  auto e = [](int64_t id, const std::string& text) { return edit("dw_data", id, text); };
  const Case cases[] = {
      {"1 takes 1", {e(1, "1")}, {}, {{1, "1"}}},
      {"1 takes 500000", {e(1, "500000")}, {}, {{1, "500000"}}},
      // Refused, not set back: the typed text stays with the user, never in the row.
      {"1 refuses 0", {e(1, "0")}, {kFirstRows}, {{1, "50"}}},
      {"1 refuses -5", {e(1, "-5")}, {kFirstRows}, {{1, "50"}}},
      {"1 refuses abc", {e(1, "abc")}, {kFirstRows}, {{1, "50"}}},
      {"1 refuses 500001", {e(1, "500001")}, {kFirstRows}, {{1, "50"}}},
      {"1 refuses 1.5", {e(1, "1.5")}, {kFirstRows}, {{1, "50"}}},
      {"1 refuses empty", {e(1, "")}, {kFirstRows}, {{1, "50"}}},
      {"2 takes 否", {e(2, "否")}, {}, {{2, "否"}}},
      {"2 sets back", {e(2, "x")}, {kOnlyYesNo}, {{2, "是"}}},
      // The value in effect (gs_autoadd), not the one shown before the edit.
      {"2 sets back to the saved value", {e(2, "否"), e(2, "不")}, {kOnlyYesNo}, {{2, "是"}}},
      {"3 takes 每个季末", {e(3, "每个季末")}, {}, {{3, "每个季末"}}},
      {"3 sets back",
       {e(3, "每周")},
       {"该参数只能选择“每个月末”、“每个季末”、“每个年末”、“不自动整理”"},
       {{3, "每个月末"}}},
      {"101 sets back", {e(101, "是的")}, {kOnlyYesNo}, {{101, "否"}}},
      {"101 takes 是", {e(101, "是")}, {}, {{101, "是"}}},
      {"102 has no rule", {e(102, "任意")}, {}, {{102, "任意"}}},
  };
  // A failing case reports its name through the SCOPED_TRACE in check, and the remaining cases
  // still run.
  for (const Case& c : cases) check(db_, "dw_data", c);
}

TEST_P(GlobalParmRules, BusinessValues) {
  // On dw_work the row is id - 4, so parameter 5 is row 1 and parameter 20 is row 16.
  auto e = [](int64_t id, const std::string& text) { return edit("dw_work", id, text); };
  const Case cases[] = {
      {"5 sets back", {e(5, "x")}, {kOnlyYesNo}, {{5, "是"}}},
      {"6 takes 当天", {e(6, "当天")}, {}, {{6, "当天"}}},
      {"6 takes 不提醒", {e(6, "不提醒")}, {}, {{6, "不提醒"}}},
      {"6 takes 200", {e(6, "200")}, {}, {{6, "200"}}},
      {"6 wants a number", {e(6, "abc")}, {kDaysText}, {{6, "5"}}},
      {"6 refuses 0", {e(6, "0")}, {kDays}, {{6, "5"}}},
      {"6 refuses 201", {e(6, "201")}, {kDays}, {{6, "5"}}},
      {"6 refuses 1.5", {e(6, "1.5")}, {kDays}, {{6, "5"}}},
      {"6 sets back to the saved value", {e(6, "当天"), e(6, "abc")}, {kDaysText}, {{6, "5"}}},
      {"7 sets back", {e(7, "x")}, {kOnlyYesNo}, {{7, "否"}}},
      {"8 takes 9 and 10 along", {e(8, "是")}, {}, {{8, "是"}, {9, "是"}, {10, "是"}, {11, "否"}}},
      {"8 takes them back", {e(8, "是"), e(8, "否")}, {}, {{8, "否"}, {9, "否"}, {10, "否"}}},
      {"8 sets back alone", {e(8, "是"), e(8, "x")}, {kOnlyYesNo}, {{8, "否"}, {9, "是"}, {10, "是"}}},
      {"9 follows 8", {e(9, "是")}, {agree_with_8("是")}, {{8, "否"}, {9, "否"}, {10, "否"}}},
      {"10 follows 8", {e(8, "是"), e(10, "否")}, {agree_with_8("否")}, {{8, "是"}, {9, "是"}, {10, "是"}}},
      // Parameters after 10 keep their own value, with the warning, and 9 and 10 are made to agree.
      {"12 warns", {e(12, "是")}, {agree_with_8("是")}, {{12, "是"}, {9, "否"}, {10, "否"}}},
      {"11 agrees silently", {e(8, "是"), e(11, "是")}, {}, {{11, "是"}}},
      {"20 sets back", {e(20, "x")}, {kOnlyYesNo}, {{20, "否"}}},
  };
  for (const Case& c : cases) check(db_, "dw_work", c);
}

TEST_P(GlobalParmRules, OnlyTheValueColumnTakesEdits) {
  Session s(db_, kAdmin);
  // Edits to the name, id and default columns draw no message and leave both grids with no
  // modified rows.
  s.act({"edit:dw_data:1:parmname:改名", "edit:dw_data:2:parmid:9", "edit:dw_work:1:parmdefault:否"});
  EXPECT_TRUE(s.messages().empty());
  EXPECT_EQ(s.grid("dw_data").dw().getitem(1, "parmname")->to_text(), "参数1");
  EXPECT_EQ(s.shown("dw_data", 2), "是") << "parameter 2 still has its id";
  EXPECT_EQ(s.grid("dw_data").dw().modifiedcount() + s.grid("dw_work").dw().modifiedcount(), 0);
}

TEST_P(GlobalParmRules, AllRowsAsksFirst) {
  // A reference to the host's globals, read after each act to see which value is in effect.
  const qf::host::Globals& g = qf::host::globals();
  {  // Yes: in effect at once; dropping the edit puts the previous value back.
    // The single queued answer 1 goes to the confirmation box that "全部" draws.
    Session s(db_, kAdmin, {1});
    s.act({edit("dw_data", 1, "全部")});
    EXPECT_EQ(s.messages(), Texts{kAllQuestion});
    EXPECT_EQ(s.shown("dw_data", 1), "全部");
    EXPECT_EQ(g.gs_firstrow, qf::rt::Value("全部"));
    // cb_roll drops the edit; both the shown cell and the global go back to 50.
    s.act({"click:cb_roll"});
    EXPECT_EQ(s.shown("dw_data", 1), "50");
    EXPECT_EQ(g.gs_firstrow, qf::rt::Value("50"));
  }
  {  // No: the system page is read again (its other edits go too); the business page and the folder stay.
    Session s(db_, kAdmin, {2});
    // Edits on both pages and the folder field come before the refused "全部", to show which of them
    // the No answer discards.
    s.act({edit("dw_data", 2, "否"), edit("dw_work", 7, "是"), "type:sle_dbbakpath:" + dir_.path().string(),
           edit("dw_data", 1, "全部")});
    EXPECT_EQ(s.messages(), Texts{kAllQuestion});
    EXPECT_EQ(s.shown("dw_data", 1), "50");
    EXPECT_EQ(s.shown("dw_data", 2), "是");
    EXPECT_EQ(s.grid("dw_data").dw().rowcount(), 5) << "still the system view";
    EXPECT_EQ(s.shown("dw_work", 7), "是");
    EXPECT_EQ(s.control("sle_dbbakpath").text_of("text"), dir_.path().string());
    EXPECT_EQ(g.gs_firstrow, qf::rt::Value("50"));
  }
  {  // A user who may not save changes nothing in effect either.
    // Two answers are queued, one for each box this user's edit may draw; the messages are not
    // checked here, only what is in effect.
    Session s(db_, "张三", {1, 1});
    s.act({edit("dw_data", 1, "全部")});
    EXPECT_EQ(s.shown("dw_data", 1), "全部");
    EXPECT_EQ(g.gs_firstrow, qf::rt::Value("50"));
  }
}

TEST_P(GlobalParmRules, PresetListFollowsTheFocusedParameter) {
  using Values = std::vector<std::string>;
  const Values yes_no{"是", "否"};
  struct Preset {
    std::vector<std::string> focus;
    std::string list;
    Values shown;
  };
  const Preset cases[] = {
      {{},
       "dw_data.parmvalue",  // before any focus: the eleven stored rows in order
       {"50", "全部", "是", "否", "每个月末", "每个季末", "每个年末", "不自动整理", "5", "当天", "不提醒"}},
      {{focus("dw_data", 1)}, "dw_data.parmvalue", {"50", "全部"}},
      {{focus("dw_data", 2)}, "dw_data.parmvalue", yes_no},
      {{focus("dw_data", 3)}, "dw_data.parmvalue", {"每个月末", "每个季末", "每个年末", "不自动整理"}},
      {{focus("dw_data", 101)}, "dw_data.parmvalue", yes_no},
      {{focus("dw_data", 1), focus("dw_data", 102)}, "dw_data.parmvalue", {"50", "全部"}},  // left as it was
      {{focus("dw_work", 5)}, "dw_work.parmvalue", yes_no},
      {{focus("dw_work", 6)}, "dw_work.parmvalue", {"5", "当天", "不提醒"}},
      {{focus("dw_work", 6), focus("dw_work", 7)}, "dw_work.parmvalue", yes_no},
      {{focus("dw_work", 20)}, "dw_work.parmvalue", yes_no},
  };
  for (const Preset& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.focus));
    // Each case is a separate `quarnfield run`, so the focus actions start from a freshly opened
    // window. The dump lists the preset rows of the named list.
    std::vector<std::string> args{"w_globalparm", "--user", kAdmin};
    args.insert(args.end(), c.focus.begin(), c.focus.end());
    args.push_back("dump:" + c.list + ":parmvalue");
    auto out = qf::test::run(db_, args);
    const std::vector<Json> dumps = out.of("rows");
    ASSERT_EQ(dumps.size(), 1u) << out.err;
    Values shown;
    // Only the first column of each dumped row, which is the preset value, is compared.
    for (const Json& row : dumps[0]["rows"]) shown.push_back(row[0]);
    EXPECT_EQ(shown, c.shown);
  }
}

TEST_P(GlobalParmRules, BrowsedFolderEndsInTheSeparator) {
  struct Browse {
    std::optional<std::string> chosen;
    std::string field;
  };
  // The chosen text is trimmed and given a trailing "/" unless it already ends in one; a cancelled
  // browse (nullopt) keeps the field's value.
  const Browse cases[] = {
      {"/data/backup", "/data/backup/"},
      {"/data/backup/", "/data/backup/"},
      {"  /data/backup  ", "/data/backup/"},
      {"/", "/"},               // a root already ends in one
      {std::nullopt, folder_},  // cancelled: the field keeps what it had
  };
  for (const Browse& c : cases) {
    SCOPED_TRACE(c.chosen.value_or("cancel"));
    Session s(db_, kAdmin, {}, {c.chosen});
    s.act({"click:cb_selectpath"});
    EXPECT_EQ(s.control("sle_dbbakpath").text_of("text"), c.field);
    // Exactly one event, the browser's prompt: choosing or cancelling shows no message box.
    ASSERT_EQ(s.events.size(), 1u);
    EXPECT_EQ(s.events[0]["prompt"], "请选择保存数据库备份文件的默认目录：");
  }
}

TEST_P(GlobalParmRules, FolderFieldTestsEnterAndLeaving) {
  const std::string missing = dir_.file("missing");
  struct Test {
    std::string typed;
    std::string action;
    Texts messages;
    std::string focus;
  };
  // Enter with an existing folder, even with spaces around it, moves the focus to cb_save. A
  // missing or empty path warns and keeps the focus in the field. Leaving the field warns but does
  // not hold the focus.
  const Test cases[] = {
      {"  " + folder_ + "  ", "key:sle_dbbakpath:Enter", {}, "cb_save"},
      {missing, "key:sle_dbbakpath:Enter", {kFolderMissing}, "sle_dbbakpath"},
      {"", "key:sle_dbbakpath:Enter", {kFolderMissing}, "sle_dbbakpath"},
      {missing, "key:sle_dbbakpath:Space", {}, ""},      // only Enter is handled
      {folder_, "click:cb_help", {}, ""},                // leaving: an existing folder passes
      {missing, "click:cb_help", {kFolderMissing}, ""},  // leaving: warned, the focus moves on
  };
  for (const Test& c : cases) {
    SCOPED_TRACE(c.typed + " " + c.action);
    Session s(db_, kAdmin);
    s.act({"type:sle_dbbakpath:" + c.typed, c.action});
    EXPECT_EQ(s.messages(), c.messages);
    EXPECT_EQ(s.window().text_of("focus"), c.focus);
  }
}

// Instantiates every GlobalParmRules test once for each engine.
QF_ON_BOTH_ENGINES(GlobalParmRules);

}  // namespace
