// The floor and unit multi-select dialog against a small database of houses, driven as
// `quarnfield run` drives it, plus a live window in-process where a view's state (enabled, colour,
// check-box visibility) is what is tested. Also the two floor-list data objects.
#include <set>

#include <gtest/gtest.h>

#include "app/headless_services.h"
#include "host/host.h"
#include "runtime/db/connection.h"
#include "runtime/runtime.h"
#include "tests/support/run_harness.h"

namespace {

using qf::rt::Value;
using qf::test::Json;
using qf::test::run;

// Houses: building 7 with units 1 (floors 1-4) and 2 (floors 1-2), written unit 2 first; building 8
// whose units have no name (null and empty); building 9 without a building row; building 10 with
// two floors without a unit number beside units 1 and 2.
void make_house_db(const std::string& path) {
  // Lays down the person schema at path first, since the building and house inserts below need its
  // tables to exist.
  qf::test::make_person_db(path, {});
  auto conn = qf::rt::db::open(path);
  // All the inserts run in one transaction, committed at the end, so a suite's database is either
  // built whole or not at all.
  conn->begin();
  // Only buildings 7, 8 and 10 get a building row; building 9's house is left without one, which
  // the first floor list still shows and the second floor list drops.
  for (int64_t b : {7, 8, 10}) {
    const std::vector<Value> row{Value("110105001001"), Value(b), Value("幸福里" + std::to_string(b) + "号楼")};
    conn->execute("INSERT INTO tc_ge_building (commno, buildingno, buildingname) VALUES (?,?,?)", row);
  }
  // unit and unitname are Values rather than plain fields so a case can be null (Value()) as well
  // as empty or named; flats is how many house rows share one floor.
  struct House {
    int64_t building;
    Value unit;
    Value unitname;
    int64_t floor;
    int flats;
  };
  const House houses[] = {
      {7, Value(2), Value("二单元"), 1, 2},  {7, Value(2), Value("二单元"), 2, 2},
      {7, Value(1), Value("一单元"), 1, 2},  {7, Value(1), Value("一单元"), 2, 2},
      {7, Value(1), Value("一单元"), 3, 2},  {7, Value(1), Value("一单元"), 4, 2},
      {8, Value(1), Value(), 1, 1},          {8, Value(1), Value(), 2, 1},
      {8, Value(2), Value(""), 1, 1},        {9, Value(1), Value("一单元"), 1, 1},
      {10, Value(), Value(), 1, 1},          {10, Value(), Value(), 2, 1},
      {10, Value(1), Value("一单元"), 1, 1}, {10, Value(2), Value("二单元"), 1, 1},
  };
  // Counts across every house so each houseno is unique: building 7 gives 12 rows, 8 gives 3, 9
  // gives 1 and 10 gives 4, so H1 to H20.
  int n = 0;
  for (const House& h : houses) {
    for (int flat = 1; flat <= h.flats; ++flat) {
      const std::vector<Value> row{Value("H" + std::to_string(++n)),
                                   Value("110105001001"),
                                   Value(h.building),
                                   h.unit,
                                   h.unitname,
                                   Value(h.floor)};
      conn->execute(
          "INSERT INTO tc_ge_houseinfo (houseno, commno, buildingno, unitno, unitname, floorno) "
          "VALUES (?,?,?,?,?,?)",
          row);
    }
  }
  // Without this commit the houses stay in an open transaction and the dialog's own connection
  // would not see them.
  conn->commit();
}

// The str_multiselect the dialog closes with, as the tests expect it: only s_str and s_filter are
// filled; b_group, s_dw and s_title come back null.
Json record(Json s_str, Json s_filter) {
  return Json{{"b_group", nullptr},
              {"s_dw", nullptr},
              {"s_filter", std::move(s_filter)},
              {"s_str", std::move(s_str)},
              {"s_title", nullptr}};
}

// One houses database per suite, built once in a temporary directory and shared by every
// FloorSelect and LiveFloorSelect test; tests only read it.
class FloorSelect : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new qf::test::TempDir();
    make_house_db(db());
  }
  static void TearDownTestSuite() { delete dir_; }
  static std::string db() { return dir_->file("houses.db"); }

  // Example: parm(7) gives {"s_dw":"dddw_building_select","s_filter":"buildingno = 7"}; s_str is
  // added only when given and names the rows to preselect, comma-separated.
  static Json parm(int building, const char* s_str = nullptr, const char* s_dw = "dddw_building_select") {
    Json p{{"s_dw", s_dw}, {"s_filter", "buildingno = " + std::to_string(building)}};
    if (s_str) p["s_str"] = s_str;
    return p;
  }
  // The window name and parameter go in front, so the given actions run in order on the opened
  // dialog.
  static qf::test::RunOutput open(const Json& p, std::vector<std::string> actions) {
    actions.insert(actions.begin(), {"w_multiselect_floor", "--parm-json", p.dump()});
    return run(db(), std::move(actions));
  }
  // The names of the ticked rows of a dump of tname,tno.
  static std::vector<std::string> ticked(const Json& rows_event) {
    std::vector<std::string> out;
    // tno is compared as the text "1" because the dump gives this column as text.
    for (const Json& row : rows_event["rows"])
      if (row[1] == "1") out.push_back(row[0]);
    return out;
  }
  static Json close_value(const qf::test::RunOutput& out) {
    // Anything but exactly one close turns into a marker string, so a dialog that never closed or
    // closed twice fails the comparison visibly.
    const auto closes = out.of("close");
    return closes.size() == 1 ? closes[0]["value"] : Json("(not closed)");
  }

  static qf::test::TempDir* dir_;
};
qf::test::TempDir* FloorSelect::dir_ = nullptr;

TEST_F(FloorSelect, ListsEachUnitAsAHeaderLineFollowedByItsFloors) {
  // Rows form lines of three: a unit's header fills a line with two filler rows (F), its floors
  // follow three to a line, and every group except the last is padded with fillers to a full line.
  const Json F = Json::array({nullptr, nullptr, nullptr});
  auto row = [](Json name, Json unit, Json floor) { return Json::array({name, unit, floor}); };
  struct Case {
    const char* name;
    int building;
    Json rows;
  };
  const Case cases[] = {
      {"two units", 7,
       Json::array({row("1一单元", 1, nullptr), F, F,                                           //
                    row("1一单元1层", 1, 1), row("1一单元2层", 1, 2), row("1一单元3层", 1, 3),  //
                    row("1一单元4层", 1, 4), F, F,                                              //
                    row("2二单元", 2, nullptr), F, F,                                           //
                    row("2二单元1层", 2, 1), row("2二单元2层", 2, 2)})},
      // units without a name still get names: the unit number alone, and the floor after it
      {"unnamed units", 8,
       Json::array({row("1", 1, nullptr), F, F, row("11层", 1, 1), row("12层", 1, 2), F,  //
                    row("2", 2, nullptr), F, F, row("21层", 2, 1)})},
      // houses without a building row are listed too
      {"no building row", 9, Json::array({row("1一单元", 1, nullptr), F, F, row("1一单元1层", 1, 1)})},
      {"no such building", 99, Json::array()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Opens without preselection and only dumps, so each case checks the list as built by the open
    // script.
    auto out = open(parm(c.building), {"dump:dw_multiselect:tname,unitno,floorno"});
    ASSERT_EQ(out.status, 0) << out.err;
    ASSERT_EQ(out.of("rows").size(), 1u) << Json(out.events).dump();
    EXPECT_EQ(out.of("rows")[0]["rows"], c.rows);
  }
}

// Floors without a unit number: SQLite sorts them first and PostgreSQL last, and neither may cost a
// unit its header or put them under another unit's header. They come first, before any header.
class FloorSelectOnEngines : public qf::test::EngineTest {};

// Builds its own database on each engine, since the null-unit order differs between SQLite and
// PostgreSQL.
TEST_P(FloorSelectOnEngines, FloorsWithoutAUnitComeBeforeEveryUnitHeader) {
  qf::test::TestDatabase db(engine());
  make_house_db(db.location());
  const Json parm{{"s_dw", "dddw_building_select"}, {"s_filter", "buildingno = 10"}};
  auto out = run(db.location(), {"w_multiselect_floor", "--parm-json", parm.dump(),
                                 "dump:dw_multiselect:tname,unitno,floorno,tgroup"});
  ASSERT_EQ(out.status, 0) << out.err;
  ASSERT_EQ(out.of("rows").size(), 1u) << Json(out.events).dump();
  // tgroup is 1 on unit headers and null on floors and filler rows, which is how a header is told
  // apart from a floor.
  const Json F = Json::array({nullptr, nullptr, nullptr, nullptr});
  auto floor = [](Json name, Json unit, Json no) { return Json::array({name, unit, no, nullptr}); };
  auto header = [](Json name, Json unit) { return Json::array({name, unit, nullptr, 1}); };
  EXPECT_EQ(out.of("rows")[0]["rows"], Json::array({floor("1层", nullptr, 1), floor("2层", nullptr, 2), F,  //
                                                    header("1一单元", 1), F, F,                             //
                                                    floor("1一单元1层", 1, 1), F, F,                        //
                                                    header("2二单元", 2), F, F,                             //
                                                    floor("2二单元1层", 2, 1)}));
}

QF_ON_BOTH_ENGINES(FloorSelectOnEngines);

// Row 1 is unit 1's header and row 4 its first floor, per the three-to-a-line layout of building
// 7.
TEST_F(FloorSelect, AUnitIsChosenWholeOrByFloors) {
  auto out = open(parm(7, "1一单元2层,1一单元3层,2二单元"),
                  {"dump:dw_multiselect:tname,tno", "check:dw_multiselect:1", "dump:dw_multiselect:tname,tno",
                   "check:dw_multiselect:4", "dump:dw_multiselect:tname,tno", "click:p_ok"});
  ASSERT_EQ(out.status, 0) << out.err;
  const auto dumps = out.of("rows");
  ASSERT_EQ(dumps.size(), 3u);
  using V = std::vector<std::string>;
  EXPECT_EQ(ticked(dumps[0]), (V{"1一单元2层", "1一单元3层", "2二单元"}));
  // Ticking a header leaves other units' ticks alone; ticking a floor later untricks its own
  // unit's header.
  EXPECT_EQ(ticked(dumps[1]), (V{"1一单元", "2二单元"})) << "the header clears its unit's floors, not unit 2";
  EXPECT_EQ(ticked(dumps[2]), (V{"1一单元1层", "2二单元"})) << "a floor clears its unit's header";
  // A whole unit is keyed unit$0.
  EXPECT_EQ(close_value(out), record("1一单元1层,2二单元", "1$1,2$0"));
}

// Building 7's rows used here: 6 and 7 are unit 1's floors 3 and 4, 10 is unit 2's header, 14 is
// unit 2's floor 2.
TEST_F(FloorSelect, Results) {
  struct Case {
    const char* name;
    int building;
    std::vector<std::string> actions;
    Json result;
  };
  // The result lists rows in list order, not tick order: ticking 14 then 6 still gives unit 1's
  // floor first. Cancel closes with s_str "$$" and a null s_filter, and a floor without a unit
  // number is keyed 0, as in "0$2".
  const Case cases[] = {
      {"two floors",
       7,
       {"check:dw_multiselect:6", "check:dw_multiselect:7", "click:p_ok"},
       record("1一单元3层,1一单元4层", "1$3,1$4")},
      {"floors of two units",
       7,
       {"check:dw_multiselect:14", "check:dw_multiselect:6", "click:p_ok"},
       record("1一单元3层,2二单元2层", "1$3,2$2")},
      {"a whole unit", 7, {"check:dw_multiselect:10", "click:p_ok"}, record("2二单元", "2$0")},
      {"nothing ticked", 7, {"click:p_ok"}, record("", "")},
      {"ticked then unticked", 7, {"check:dw_multiselect:6", "check:dw_multiselect:6", "click:p_ok"}, record("", "")},
      {"cancel", 7, {"check:dw_multiselect:6", "click:p_cancel"}, record("$$", nullptr)},
      {"a floor without a unit number", 10, {"check:dw_multiselect:2", "click:p_ok"}, record("2层", "0$2")},
      {"empty list", 99, {"click:p_ok"}, record("", "")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto out = open(parm(c.building), c.actions);
    ASSERT_EQ(out.status, 0) << out.err;
    EXPECT_EQ(close_value(out), c.result);
  }
}

TEST_F(FloorSelect, WholeBuilding) {
  // Choosing the whole building reduces the result to this name and the filter "0", whatever rows
  // are ticked.
  const Json whole = record("管理整个楼院", "0");
  // On entry: ticked, the list switched off, nothing preselected.
  auto entry = open(parm(7, "管理整个楼院"), {"check:dw_multiselect:4", "dump:dw_multiselect:tname,tno", "click:p_ok"});
  ASSERT_EQ(entry.status, 0) << entry.err;
  // The one ignored event is the check of row 4, refused because the list is switched off on
  // entry.
  EXPECT_EQ(entry.of("ignored").size(), 1u);
  EXPECT_TRUE(ticked(entry.of("rows")[0]).empty());
  EXPECT_EQ(close_value(entry), whole);

  // Ticked by the user: the earlier ticks stay but the result is the whole building.
  auto ticked_later = open(parm(7), {"check:dw_multiselect:4", "click:cbx_all", "click:p_ok"});
  EXPECT_EQ(close_value(ticked_later), whole);

  // Unticked again: the list is usable with its earlier ticks.
  auto unticked = open(parm(7), {"check:dw_multiselect:4", "click:cbx_all", "check:dw_multiselect:5", "click:cbx_all",
                                 "check:dw_multiselect:6", "click:p_ok"});
  EXPECT_EQ(unticked.of("ignored").size(), 1u) << "check:5 while the list is off";
  EXPECT_EQ(close_value(unticked), record("1一单元1层,1一单元3层", "1$1,1$3"));
}

TEST_F(FloorSelect, FailuresAndRefusals) {
  // A floor list without unitname1 cannot be shown: the open script stops with the runtime error.
  auto wrong = open(parm(7, nullptr, "dddw_building_select1"), {"dump:dw_multiselect:tname", "click:p_cancel"});
  ASSERT_EQ(wrong.status, 0) << wrong.err;
  EXPECT_EQ(wrong.kinds(), (std::vector<std::string>{"error", "rows", "close"})) << Json(wrong.events).dump();
  EXPECT_EQ(wrong.of("error")[0]["number"], 25015);
  EXPECT_TRUE(wrong.of("rows")[0]["rows"].empty());

  // A filler row shows no check box.
  auto filler = open(parm(7), {"check:dw_multiselect:8"});
  EXPECT_EQ(filler.status, 2);
  EXPECT_NE(filler.err.find("row 8 of dw_multiselect shows no check box"), std::string::npos) << filler.err;
}

// --- a live window in-process ----------------------------------------------------------------------

class LiveFloorSelect : public FloorSelect {
 protected:
  // Sets up the runtime as the run command would, then opens the dialog with a str_multiselect
  // object built from p; every value of p must be a string, since each is read with
  // get<std::string>.
  qf::rt::Window& open_live(const Json& p) {
    rt_.sqlca().attach(qf::rt::db::open(db()));
    qf::host::install(rt_);
    rt_.load_module(QF_MODULE_PATH);
    auto rec = std::make_shared<qf::rt::Object>(qf::rt::ObjectKind::Structure, "str_multiselect", "str_multiselect",
                                                uint16_t{32769});
    for (const auto& [key, value] : p.items()) rec->set(key, Value(value.get<std::string>()));
    qf::rt::Window& opener = rt_.create_host_window("w_caller", nullptr);
    qf::rt::Window* w = rt_.open_window("w_multiselect_floor", qf::rt::Argument::of_object(rec), &opener);
    if (!w) throw std::runtime_error("w_multiselect_floor did not open");
    return *w;
  }
  static qf::rt::DataWindowControl& list(qf::rt::Window& w) {
    // A reference dynamic_cast throws std::bad_cast if dw_multiselect is not a DataWindow control.
    return dynamic_cast<qf::rt::DataWindowControl&>(*w.find_control("dw_multiselect"));
  }
  // Flips the check box before firing clicked, as a user's click does, so the script reads the new
  // state.
  void click_all(qf::rt::Window& w) {
    qf::rt::Control& all = *w.find_control("cbx_all");
    all.set("checked", !all.flag("checked", false));
    rt_.trigger(all, qf::rt::event::clicked);
  }

  // Declared before rt_ because members are built in declaration order and rt_ is constructed from
  // services_.
  qf::app::HeadlessServices services_{[](const Json&) {}};
  qf::rt::Runtime rt_{services_};
};

TEST_F(LiveFloorSelect, FillerRowsShowNoCheckBox) {
  qf::rt::Window& w = open_live(parm(7));
  qf::rt::DataWindow& dw = list(w).dw();
  ASSERT_EQ(dw.rowcount(), 14);
  const std::set<int64_t> fillers{2, 3, 8, 9, 11, 12};
  for (int64_t row = 1; row <= dw.rowcount(); ++row) {
    // Each row shows its box in one of three columns by its place in the line of three: row 5 uses
    // tno_2, row 7 tno_1.
    const std::string box = "tno_" + std::to_string((row - 1) % 3 + 1);
    EXPECT_EQ(dw.field_property(row, box, "visible"), Value(int64_t{fillers.count(row) ? 0 : 1})) << row;
  }
}

TEST_F(LiveFloorSelect, WholeBuildingGreysAndSwitchesOffTheList) {
  qf::rt::Window& w = open_live(parm(7, "管理整个楼院"));
  qf::rt::DataWindowControl& c = list(w);
  EXPECT_TRUE(w.find_control("cbx_all")->flag("checked", false));
  EXPECT_FALSE(c.flag("enabled", true));
  // The list's colour switches between two values as the whole-building box is toggled on and off.
  EXPECT_EQ(c.dw().describe("DataWindow.Color"), "12632256");

  click_all(w);
  EXPECT_TRUE(c.flag("enabled", false));
  EXPECT_EQ(c.dw().describe("DataWindow.Color"), "15793151");
  click_all(w);
  EXPECT_FALSE(c.flag("enabled", true));
  EXPECT_EQ(c.dw().describe("DataWindow.Color"), "12632256");
}

// The host's row-house list: the same houses named by unit name (or 未划分单元) and row number,
// only for houses whose building has a row.
TEST_F(FloorSelect, SecondFloorListNamesRowsAndNeedsABuildingRow) {
  qf::app::HeadlessServices services([](const Json&) {});
  qf::rt::Runtime rt(services);
  rt.sqlca().attach(qf::rt::db::open(db()));
  rt.load_module(QF_MODULE_PATH);
  // A standalone DataWindow, not part of any window, retrieving through the runtime's transaction.
  qf::rt::DataWindow ds;
  ASSERT_TRUE(ds.set_dataobject("dddw_building_select1"));
  ds.settransobject(&rt.sqlca());
  ASSERT_GE(ds.retrieve(), 0) << rt.sqlca().sqlerrtext();
  std::vector<std::string> names;
  std::set<int64_t> buildings;
  for (int64_t r = 1; r <= ds.rowcount(); ++r) {
    // Building 9 must be missing here, since this list only keeps houses whose building has a row.
    buildings.insert(ds.getitem(r, "buildingno")->as_long());
    // Building 8's units have a null or empty name, so all three of its houses, floors 1 and 2 of
    // unit 1 and floor 1 of unit 2, are named 未划分单元 with their row number.
    if (ds.getitem(r, "buildingno")->as_long() == 8) names.push_back(ds.getitem(r, "floorname")->to_text());
  }
  EXPECT_EQ(buildings, (std::set<int64_t>{7, 8, 10}));
  EXPECT_EQ(names, (std::vector<std::string>{"未划分单元1排", "未划分单元2排", "未划分单元1排"}));
}

}  // namespace
