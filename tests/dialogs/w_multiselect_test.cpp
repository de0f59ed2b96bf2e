// The generic multi-select dialog against a small community database, driven as `quarnfield run`
// drives it: layouts, the one-per-group rule, preselection, results and the failures a caller can
// cause. Also the class tables of the multi-select family and the tick-list presentation a view
// reads.
#include <dlfcn.h>

#include <gtest/gtest.h>

#include "app/headless_services.h"
#include "runtime/datawindow.h"
#include "runtime/db/connection.h"
#include "runtime/runtime.h"
#include "tests/support/run_harness.h"

namespace {

using qf::test::Json;
using qf::test::run;

// A code list of the test only: two groups (10 and 20) whose codes share a prefix, and a name that
// both groups use (书画社).
constexpr const char* kActivities = "d_test_activity";

void register_activities() {
  qf::rt::DataObjectDef def;
  def.name = kActivities;
  for (const char* name : {"tcode", "tname"}) {
    qf::rt::ColumnDef c;
    c.name = name;
    c.db_name = std::string("tc_codes.") + name;
    c.width = 40;
    def.columns.push_back(c);
  }
  def.query.select = [](qf::rt::db::Dialect) {
    return std::string("SELECT tcode, tname FROM tc_codes WHERE codetype = 'test_activity' ORDER BY sortno");
  };
  qf::rt::DataObjectRegistry::instance().add(std::move(def));
}

class MultiSelect : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new qf::test::TempDir();
    qf::test::make_person_db(db(), {});
    auto conn = qf::rt::db::open(db());
    const std::pair<const char*, const char*> codes[] = {{"10", "文体队伍"}, {"11", "合唱队"},   {"12", "舞蹈队"},
                                                         {"13", "书画社"},   {"20", "志愿服务"}, {"21", "书画社"}};
    int64_t sortno = 0;
    for (const auto& [code, name] : codes) {
      const std::vector<qf::rt::Value> row{qf::rt::Value("test_activity"), qf::rt::Value(code), qf::rt::Value(name),
                                           qf::rt::Value(++sortno)};
      conn->execute("INSERT INTO tc_codes (codetype, tcode, tname, sortno) VALUES (?,?,?,?)", row);
    }
    register_activities();
  }
  static void TearDownTestSuite() { delete dir_; }
  static std::string db() { return dir_->file("codes.db"); }

  static qf::test::RunOutput open(const Json& parm, std::vector<std::string> actions) {
    actions.insert(actions.begin(), {"w_multiselect", "--parm-json", parm.dump()});
    return run(db(), std::move(actions));
  }
  // The values of one dumped column, whole numbers in digits and null as "-".
  static std::vector<std::string> column(const Json& rows_event, size_t index) {
    std::vector<std::string> out;
    for (const Json& row : rows_event["rows"]) {
      const Json& v = row[index];
      out.push_back(v.is_null() ? "-" : v.is_string() ? v.get<std::string>() : std::to_string(v.get<int64_t>()));
    }
    return out;
  }
  // The codes of the ticked rows of a dump of tcode,tno.
  static std::vector<std::string> ticked(const Json& rows_event) {
    std::vector<std::string> out;
    for (const Json& row : rows_event["rows"])
      if (row[1] == "1") out.push_back(row[0]);
    return out;
  }
  static Json close_value(const qf::test::RunOutput& out) {
    const auto closes = out.of("close");
    return closes.size() == 1 ? closes[0]["value"] : Json("(not closed)");
  }

  static qf::test::TempDir* dir_;
};
qf::test::TempDir* MultiSelect::dir_ = nullptr;

TEST_F(MultiSelect, ListsThreeToALineWithHeadersAloneOnTheirLines) {
  const Json polity{{"s_dw", "dddw_gb_polity"}, {"s_filter", "tcode < '08'"}, {"b_group", false}};
  struct Case {
    const char* name;
    Json parm;
    std::vector<std::string> codes, groups;
  };
  const Case cases[] = {
      // 7 rows fill three lines: 3, 3 and 1, and nothing fills the last line
      {"plain", polity, {"01", "02", "03", "04", "05", "06", "07"}, {"-", "-", "-", "-", "-", "-", "-"}},
      {"grouped",
       {{"s_dw", kActivities}, {"b_group", true}},
       {"10", "-", "-", "11", "12", "13", "20", "-", "-", "21"},
       {"1", "-", "-", "-", "-", "-", "1", "-", "-", "-"}},
      // a short group is completed by two fillers before the next header
      {"grouped, short group",
       {{"s_dw", kActivities}, {"b_group", true}, {"s_filter", "tcode in ('10','11','20')"}},
       {"10", "-", "-", "11", "-", "-", "20", "-", "-"},
       {"1", "-", "-", "-", "-", "-", "1", "-", "-"}},
      // no grouping asked for, or a null flag, or an empty or null filter: every row as it comes
      {"grouping off",
       {{"s_dw", kActivities}, {"b_group", false}, {"s_filter", ""}},
       {"10", "11", "12", "13", "20", "21"},
       {"-", "-", "-", "-", "-", "-"}},
      {"null flag and filter",
       {{"s_dw", kActivities}, {"b_group", nullptr}, {"s_filter", nullptr}},
       {"10", "11", "12", "13", "20", "21"},
       {"-", "-", "-", "-", "-", "-"}},
      {"filter matching nothing", {{"s_dw", kActivities}, {"s_filter", "tcode = 'xx'"}}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto out = open(c.parm, {"dump:dw_multiselect:tcode,tgroup,tno,tname"});
    ASSERT_EQ(out.status, 0) << out.err;
    ASSERT_EQ(out.of("rows").size(), 1u) << Json(out.events).dump();
    const Json rows = out.of("rows")[0];
    EXPECT_EQ(column(rows, 0), c.codes);
    EXPECT_EQ(column(rows, 1), c.groups);
    for (const Json& row : rows["rows"]) {
      const bool entry = !row[0].is_null() && row[1].is_null();
      // headers and fillers carry "0"; entries are not ticked; fillers have no name
      EXPECT_EQ(row[2], entry ? Json(nullptr) : Json("0")) << row.dump();
      EXPECT_EQ(row[3].is_null(), row[0].is_null()) << row.dump();
    }
  }
}

TEST_F(MultiSelect, GroupedListKeepsAtMostOneTickPerGroup) {
  // Preselected: header 10, 12 and 13 of group 1, and 21 of group 2 (书画社 is in both groups).
  const Json parm{{"s_dw", kActivities}, {"b_group", true}, {"s_str", "舞蹈队,文体队伍,书画社"}};
  auto out = open(parm, {"dump:dw_multiselect:tcode,tno", "check:dw_multiselect:4", "dump:dw_multiselect:tcode,tno",
                         "check:dw_multiselect:1", "dump:dw_multiselect:tcode,tno", "check:dw_multiselect:1",
                         "dump:dw_multiselect:tcode,tno", "click:p_ok"});
  ASSERT_EQ(out.status, 0) << out.err;
  const auto dumps = out.of("rows");
  ASSERT_EQ(dumps.size(), 4u);
  using V = std::vector<std::string>;
  EXPECT_EQ(ticked(dumps[0]), (V{"10", "12", "13", "21"})) << "preselection applies no group rule";
  EXPECT_EQ(ticked(dumps[1]), (V{"11", "21"})) << "ticking 11 clears its group, header included";
  EXPECT_EQ(ticked(dumps[2]), (V{"10", "21"})) << "ticking the header clears its entries";
  EXPECT_EQ(ticked(dumps[3]), (V{"21"})) << "unticking clears only the tick itself";
  EXPECT_EQ(close_value(out), "书画社");
}

TEST_F(MultiSelect, PlainListTicksAreIndependent) {
  auto out = open({{"s_dw", kActivities}}, {"check:dw_multiselect:2", "check:dw_multiselect:3",
                                            "check:dw_multiselect:1", "dump:dw_multiselect:tcode,tno", "click:p_ok"});
  ASSERT_EQ(out.status, 0) << out.err;
  EXPECT_EQ(ticked(out.of("rows")[0]), (std::vector<std::string>{"10", "11", "12"}));
  EXPECT_EQ(close_value(out), "文体队伍,合唱队,舞蹈队");
}

TEST_F(MultiSelect, PreselectionAndResults) {
  struct Case {
    Json parm;
    std::string action;
    Json result;
  };
  const Json sex{{"s_dw", "dddw_gb_sex"}};
  const Json act{{"s_dw", kActivities}};
  auto with = [](Json parm, Json s_str) {
    parm["s_str"] = std::move(s_str);
    return parm;
  };
  const Case cases[] = {
      {with(sex, "男,未知的性别"), "click:p_ok", "未知的性别"},         // one-character names are never ticked
      {with(act, "志愿服务,合唱队"), "click:p_ok", "合唱队,志愿服务"},  // row order, not the order asked for
      {with(act, "书画社"), "click:p_ok", "书画社,书画社"},             // a name ticks every row bearing it
      {with(act, "书画社,不存在,"), "click:p_ok", "书画社,书画社"},     // unknown names and the trailing comma
      {with(act, " 合唱队"), "click:p_ok", ""},                         // names match exactly
      {with(act, nullptr), "click:p_ok", ""},
      {with(act, ""), "click:p_ok", ""},                                          // nothing ticked: "", not "$$"
      {with(act, "合唱队"), "click:p_cancel", "$$"},                              // cancel whatever is ticked
      {{{"s_dw", kActivities}, {"s_filter", "tcode = 'xx'"}}, "click:p_ok", ""},  // an empty list
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parm.dump() + " " + c.action);
    auto out = open(c.parm, {c.action});
    ASSERT_EQ(out.status, 0) << out.err;
    EXPECT_EQ(close_value(out), c.result);
  }
}

TEST_F(MultiSelect, FailuresTheCallerCauses) {
  // Reported by the runtime's error mechanism; the open script stops and the dialog stays open
  // with an empty list, so that the user can only cancel.
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int error;
  };
  const Case cases[] = {
      {"no such data object", {"--parm-json", R"({"s_dw":"d_nosuch"})"}, 25015},
      {"no data object named", {"--parm-json", R"({"s_str":"合唱队"})"}, 25015},
      {"filter that does not compile", {"--parm-json", R"({"s_dw":"dddw_gb_sex","s_filter":"tcode = "})"}, 25015},
      {"no record at all", {}, 20502},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args{"w_multiselect"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.insert(args.end(), {"dump:dw_multiselect:tname", "click:p_cancel"});
    auto out = run(db(), args);
    ASSERT_EQ(out.status, 0) << out.err;
    EXPECT_EQ(out.kinds(), (std::vector<std::string>{"error", "rows", "close"})) << Json(out.events).dump();
    EXPECT_EQ(out.of("error")[0]["number"], c.error);
    EXPECT_TRUE(out.of("rows")[0]["rows"].empty());
    EXPECT_EQ(close_value(out), "$$");
  }
}

TEST_F(MultiSelect, BadCommandLines) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{"--parm-json", "{\"s_dw\":"}, "--parm-json is not JSON"},
      {{"--parm-json", "[1,2]"}, "takes a JSON object"},
      {{"--parm-json", "{}"}, "names no kind of parameter"},
      {{"--parm-json", R"({"s_dw":"dddw_gb_sex","nosuch":1})"}, "no kind of parameter has the keys s_dw, nosuch"},
      {{"--parm-json", R"({"b_group":"yes"})"}, "b_group of str_multiselect takes true or false or null"},
      {{"--parm-json", R"({"s_dw":5})"}, "s_dw of str_multiselect takes a string or null"},
      {{"--parm-json", "{\"s_dw\":1e999}"}, "number overflow"},
      // a value nested deeper than a message could print is named by its kind
      {{"--parm-json", "{\"s_dw\":" + std::string(100000, '[') + std::string(100000, ']') + "}"},
       "s_dw of str_multiselect takes a string or null, not an array"},
      {{"--parm", "x", "--parm-json", R"({"s_dw":"dddw_gb_sex"})"}, "exclude each other"},
      // a filler row shows no check box to tick
      {{"--parm-json", R"({"s_dw":"d_test_activity","b_group":true})", "check:dw_multiselect:2"},
       "row 2 of dw_multiselect shows no check box"},
      {{"--parm-json", R"j({"s_dw":"d_test_activity","b_group":true,"s_filter":"tcode in ('10','11','20')"})j",
        "check:dw_multiselect:5"},
       "row 5 of dw_multiselect shows no check box"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    std::vector<std::string> args{"w_multiselect"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    auto out = run(db(), args);
    EXPECT_EQ(out.status, 2);
    EXPECT_NE(out.err.find(c.message), std::string::npos) << out.err;
  }
}

// --- the module's side: class tables and what the tick lists declare for a view ------------------

class MultiSelectModule : public ::testing::Test {
 protected:
  void SetUp() override {
    handle_ = dlopen(QF_MODULE_PATH, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    ASSERT_NE(handle_, nullptr) << dlerror();
  }
  void TearDown() override { dlclose(handle_); }
  void* handle_ = nullptr;
};

TEST_F(MultiSelectModule, ClassTablesHaveTheDocumentedLayout) {
  struct Record {
    uint16_t id;
    std::vector<std::pair<uint16_t, std::string>> scripts;
  };
  struct Class {
    std::string name;
    std::vector<Record> objects;
  };
  const Class classes[] = {
      {"str_multiselect", {{32769, {}}}},
      {"w_multiselect",
       {{32770, {{0, "__fn_98_32770_0"}, {1, "__fn_98_32770_1"}, {38, "__fn_98_32770_38"}}},
        {32779, {{34, "__fn_98_32779_34"}}},
        {32781, {{34, "__fn_98_32781_34"}}},
        {32783, {{47, "__fn_98_32783_47"}}}}},
      {"w_multiselect_floor",
       {{32770, {{0, "__fn_105_32770_0"}, {1, "__fn_105_32770_1"}, {38, "__fn_105_32770_38"}}},
        {32779, {{34, "__fn_105_32779_34"}}},
        {32794, {{34, "__fn_105_32794_34"}}},
        {32795, {{34, "__fn_105_32795_34"}}},
        {32797, {{47, "__fn_105_32797_47"}}}}},
  };
  qf::app::HeadlessServices services([](const Json&) {});
  qf::rt::Runtime rt(services);
  for (const Class& c : classes) {
    SCOPED_TRACE(c.name);
    auto table_fn = reinterpret_cast<qf_class_table_fn>(dlsym(handle_, ("_getVtableInfo_" + c.name).c_str()));
    ASSERT_NE(table_fn, nullptr);
    const qf_class_table* table = nullptr;
    ASSERT_EQ(table_fn(rt.handle(), 9, &table), 0);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->object_count, c.objects.size());
    uint32_t next = 1;  // script 0 stays empty
    for (size_t i = 0; i < c.objects.size(); ++i) {
      const Record& want = c.objects[i];
      const qf_object_record& got = table->objects[i];
      SCOPED_TRACE(want.id);
      EXPECT_EQ(got.object_id, want.id);
      EXPECT_EQ(got.script_count, want.scripts.size());
      EXPECT_EQ(got.first, next);
      EXPECT_EQ(got.end, next + want.scripts.size());
      EXPECT_EQ(got.reserved, 0u);
      for (const auto& [event, entry] : want.scripts) {
        EXPECT_EQ(table->scripts[next].event, event);
        EXPECT_EQ(reinterpret_cast<void*>(table->scripts[next].fn), dlsym(handle_, entry.c_str())) << entry;
        ++next;
      }
    }
  }
}

TEST_F(MultiSelectModule, TickListsDeclareTheirThreePositions) {
  using qf::rt::Value;
  struct Place {
    const char* field;
    const char* x;
  };
  struct List {
    const char* object;
    std::vector<Place> places;
    bool filler_boxes_hidden;
  };
  const List lists[] = {
      {"d_multiselect",
       {{"tno_1", "18"},
        {"tno_2", "805"},
        {"tno_3", "1582"},
        {"tname_1", "110"},
        {"tname_2", "896"},
        {"tname_3", "1673"}},
       true},
      // the floor list hides its filler boxes at run time, not by declaration
      {"d_multiselect_floor",
       {{"tno_1", "18"},
        {"tno_2", "695"},
        {"tno_3", "1371"},
        {"tname_1", "110"},
        {"tname_2", "786"},
        {"tname_3", "1463"}},
       false},
  };
  for (const List& l : lists) {
    SCOPED_TRACE(l.object);
    const qf::rt::DataObjectDef* def = qf::rt::DataObjectRegistry::instance().find(l.object);
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def->style, qf::rt::DataObjectDef::Style::NUp);
    EXPECT_EQ(def->rows_per_line, 3);
    ASSERT_NE(def->position("tno_2"), nullptr);
    EXPECT_EQ(def->position("tno_2")->font.face, "MS Sans Serif");
    ASSERT_NE(def->position("tname_2"), nullptr);
    EXPECT_EQ(def->position("tname_2")->font.face, "宋体");

    qf::rt::DataWindow dw;
    ASSERT_TRUE(dw.set_dataobject(l.object));
    for (const Place& p : l.places) EXPECT_EQ(dw.describe(std::string(p.field) + ".X"), p.x) << p.field;
    const int64_t header = dw.insertrow(0), entry = dw.insertrow(0), filler = dw.insertrow(0);
    dw.setitem(header, "tgroup", Value(int64_t{1}));
    dw.setitem(header, "tname", Value("文体队伍"));
    dw.setitem(entry, "tname", Value("合唱队"));
    dw.setitem(filler, "tno", Value("0"));
    auto prop = [&](int64_t row, const char* field, const char* name) { return dw.field_property(row, field, name); };
    EXPECT_EQ(prop(header, "tname_1", "font.weight"), Value(int64_t{700}));
    EXPECT_EQ(prop(entry, "tname_1", "font.weight"), Value(int64_t{400}));
    EXPECT_EQ(prop(filler, "tno_1", "visible"), Value(int64_t{1})) << "a filler never stands left";
    EXPECT_EQ(prop(entry, "tno_2", "visible"), Value(int64_t{1}));
    const Value hidden(int64_t{l.filler_boxes_hidden ? 0 : 1});
    EXPECT_EQ(prop(filler, "tno_2", "visible"), hidden);
    EXPECT_EQ(prop(filler, "tno_3", "visible"), hidden);
  }
}

}  // namespace
