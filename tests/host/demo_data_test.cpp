// Tests of the community database stand-in: schema, code tables, demo data (host/demo_data.h) and
// the person list d_personinfo running over them on a real SQLite file.
#include "host/demo_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "host/code_tables.h"
#include "host/schema.h"
#include "runtime/dataobject.h"
#include "runtime/db/connection.h"

// The library's data objects are compiled into the dialog module, which this test does not link;
// the one object under test here is compiled in directly (its registrar then runs in this program).
#include "dataobjects/d_personinfo.cpp"

namespace qf::host {
namespace {

namespace fs = std::filesystem;
using rt::Value;

class TempDir {
 public:
  TempDir() {
    std::random_device rd;
    path_ = fs::temp_directory_path() / ("qf-demo-" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  fs::path path_;
};

struct Result {
  std::vector<std::string> names;
  std::vector<std::vector<Value>> rows;
  int column(const std::string& name) const {
    for (size_t i = 0; i < names.size(); ++i)
      if (names[i] == name) return static_cast<int>(i);
    ADD_FAILURE() << "no column " << name;
    return 0;
  }
};

class ResultSink final : public rt::db::RowSink {
 public:
  explicit ResultSink(Result& r) : r_(r) {}
  void columns(const std::vector<std::string>& names) override { r_.names = names; }
  void cell_null(int) override { row_.emplace_back(); }
  void cell_text(int, std::string_view t) override { row_.emplace_back(t); }
  void cell_long(int, int64_t v) override { row_.emplace_back(v); }
  void cell_double(int, double v) override { row_.emplace_back(v); }
  void end_row() override { r_.rows.push_back(std::move(row_)); row_.clear(); }

 private:
  Result& r_;
  std::vector<Value> row_;
};

Result run(rt::db::Connection& conn, const std::string& sql) {
  Result r;
  ResultSink sink(r);
  conn.query(sql, sink);
  return r;
}

int64_t scalar(rt::db::Connection& conn, const std::string& sql) { return conn.select_one(sql)->at(0).as_long(); }

// Every row of every seeded table, in key order, as one text.
std::string dump(rt::db::Connection& conn) {
  std::string out;
  for (const char* sql : {"SELECT * FROM tc_ge_personinfo ORDER BY personno", "SELECT * FROM tc_ge_company ORDER BY personno",
                          "SELECT * FROM tc_ge_personotherinfo ORDER BY personno", "SELECT * FROM tc_ge_rpr ORDER BY rprno"}) {
    Result r = run(conn, sql);
    for (const auto& row : r.rows) {
      for (const Value& v : row) out += (v.is_null() ? std::string("<null>") : v.to_text()) + "\t";
      out += "\n";
    }
  }
  return out;
}

constexpr int64_t kPersons = 4000;

// One database with the demo population and the small sets, shared by the read-only tests.
class DemoDatabase : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TempDir();
    conn_ = rt::db::open(dir_->file("demo.db")).release();
    std::vector<int64_t> reports;
    init_database(*conn_, kPersons, [&](int64_t done) { reports.push_back(done); });
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back(), kPersons);
    EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end()));
  }
  static void TearDownTestSuite() {
    delete conn_;
    delete dir_;
  }
  static rt::db::Connection& db() { return *conn_; }

  static TempDir* dir_;
  static rt::db::Connection* conn_;
};
TempDir* DemoDatabase::dir_ = nullptr;
rt::db::Connection* DemoDatabase::conn_ = nullptr;

const rt::DataObjectDef& person_list() {
  const rt::DataObjectDef* def = rt::DataObjectRegistry::instance().find("d_personinfo");
  EXPECT_NE(def, nullptr);
  return *def;
}

TEST(DemoSeed, SameCountGivesSameRows) {
  TempDir dir;
  auto a = rt::db::open(dir.file("a.db"));
  auto b = rt::db::open(dir.file("b.db"));
  for (auto* conn : {a.get(), b.get()}) {
    create_schema(*conn);
    seed_code_tables(*conn);
    seed_demo(*conn, 1500);
  }
  EXPECT_EQ(scalar(*a, "SELECT count(*) FROM tc_ge_personinfo"), 1500);
  const std::string rows = dump(*a);
  EXPECT_EQ(rows, dump(*b));
  // A larger population starts with the same persons.
  auto c = rt::db::open(dir.file("c.db"));
  create_schema(*c);
  seed_demo(*c, 1600);
  Result first = run(*a, "SELECT * FROM tc_ge_personinfo WHERE personno <= '110105001001000000001000' ORDER BY personno");
  Result same = run(*c, "SELECT * FROM tc_ge_personinfo WHERE personno <= '110105001001000000001000' ORDER BY personno");
  ASSERT_EQ(first.rows.size(), 1000u);
  ASSERT_EQ(same.rows.size(), 1000u);
  for (size_t i = 0; i < first.rows.size(); ++i)
    for (size_t j = 0; j < first.rows[i].size(); ++j)
      ASSERT_TRUE(first.rows[i][j].is_null() ? same.rows[i][j].is_null() : first.rows[i][j] == same.rows[i][j])
          << "row " << i << " column " << first.names[j];
}

TEST(DemoSeed, SchemaRefusesASecondCreateAndSeedJoinsAnOpenTransaction) {
  TempDir dir;
  auto conn = rt::db::open(dir.file("x.db"));
  create_schema(*conn);
  EXPECT_THROW(create_schema(*conn), rt::db::DbError);
  conn->begin();
  seed_demo(*conn, 50);
  EXPECT_TRUE(conn->in_transaction());
  conn->rollback();
  EXPECT_EQ(scalar(*conn, "SELECT count(*) FROM tc_ge_personinfo"), 0);
}

TEST_F(DemoDatabase, IdentityNumbersAreValidAndAgreeWithBirthdateAndSex) {
  Result r = run(db(), "SELECT idcard, birthdate, sex FROM tc_ge_personinfo WHERE idcardtype = '01'");
  ASSERT_GT(r.rows.size(), static_cast<size_t>(kPersons * 95 / 100));
  static const int kWeights[17] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
  std::set<std::string> areas;
  for (const auto& row : r.rows) {
    const std::string& id = row[0].str();
    ASSERT_EQ(id.size(), 18u) << id;
    int sum = 0;
    for (int i = 0; i < 17; ++i) {
      ASSERT_TRUE(id[i] >= '0' && id[i] <= '9') << id;
      sum += (id[i] - '0') * kWeights[i];
    }
    // ISO 7064 mod 11-2: the weighted sum including the check value (X = 10, weight 1) is 1 mod 11.
    const int check = id[17] == 'X' ? 10 : id[17] - '0';
    EXPECT_EQ((sum + check) % 11, 1) << id;
    ASSERT_FALSE(row[1].is_null()) << id;
    const std::string& birth = row[1].str();
    EXPECT_EQ(id.substr(6, 8), birth.substr(0, 4) + birth.substr(5, 2) + birth.substr(8, 2)) << id;
    EXPECT_EQ((id[16] - '0') % 2 == 1, row[2].str() == "1") << id << " sex " << row[2].str();
    areas.insert(id.substr(0, 6));
  }
  EXPECT_GT(areas.size(), 5u);
}

TEST_F(DemoDatabase, ProportionsAndNullsAsIntended) {
  struct Case {
    const char* what;
    const char* sql;
    double low, high;  // share of all persons
  };
  const std::vector<Case> cases = {
      {"dead", "SELECT count(*) FROM tc_ge_personinfo WHERE isdeath = '1'", 0.01, 0.035},
      {"set aside", "SELECT count(*) FROM tc_ge_personinfo WHERE issave = '1'", 0.004, 0.02},
      {"no work unit", "SELECT count(*) FROM tc_ge_personinfo p WHERE NOT EXISTS (SELECT 1 FROM tc_ge_company c WHERE c.personno = p.personno)", 0.06, 0.16},
      {"no other info", "SELECT count(*) FROM tc_ge_personinfo p WHERE NOT EXISTS (SELECT 1 FROM tc_ge_personotherinfo o WHERE o.personno = p.personno)", 0.015, 0.05},
      {"no birth date", "SELECT count(*) FROM tc_ge_personinfo WHERE birthdate IS NULL", 0.0005, 0.01},
      {"e-mail", "SELECT count(*) FROM tc_ge_personinfo WHERE personemail IS NOT NULL", 0.03, 0.2},
      {"two-character surname", "SELECT count(*) FROM tc_ge_personinfo WHERE substr(personname, 1, 2) IN ('欧阳','司马','上官','诸葛','东方','皇甫','慕容','令狐')", 0.0, 0.01},
      {"surname 王", "SELECT count(*) FROM tc_ge_personinfo WHERE personname LIKE '王%'", 0.05, 0.1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const double share = static_cast<double>(scalar(db(), c.sql)) / kPersons;
    EXPECT_GE(share, c.low);
    EXPECT_LE(share, c.high);
  }
  // Flags the person lists filter on are never null (a null would drop the person from every list).
  EXPECT_EQ(scalar(db(), "SELECT count(*) FROM tc_ge_personinfo WHERE isdeath IS NULL OR issave IS NULL"), 0);
}

TEST_F(DemoDatabase, HouseholdsAndRegisterAgree) {
  Result r = run(db(),
                 "SELECT r.rprno, r.hostname, r.membercount, "
                 "  (SELECT count(*) FROM tc_ge_personinfo p WHERE p.rprno = r.rprno), "
                 "  (SELECT group_concat(personname) FROM tc_ge_personinfo p WHERE p.rprno = r.rprno AND p.hostrelation = '02'), "
                 "  (SELECT count(*) FROM tc_ge_personinfo p WHERE p.personno = r.hostpersonno AND p.rprno = r.rprno) "
                 "FROM tc_ge_rpr r");
  ASSERT_GT(r.rows.size(), static_cast<size_t>(kPersons / 5));
  int64_t members = 0;
  for (const auto& row : r.rows) {
    EXPECT_EQ(row[2].as_long(), row[3].as_long()) << row[0].str();
    EXPECT_EQ(row[1].str(), row[4].str()) << row[0].str();  // exactly one head, the one named
    EXPECT_EQ(row[5].as_long(), 1) << row[0].str();
    members += row[3].as_long();
  }
  EXPECT_EQ(members, kPersons);
  EXPECT_EQ(scalar(db(), "SELECT count(DISTINCT commno) FROM tc_ge_personinfo"), 1);
  EXPECT_EQ(db().select_one("SELECT commno FROM tc_ge_rpr LIMIT 1")->at(0).str(), std::string(kDemoCommNo));
}

TEST_F(DemoDatabase, EveryStoredCodeHasANameInItsCodeTable) {
  // Driven by the person list's drop-downs, so a column shown with a code table and filled with
  // codes outside it is caught.
  int checked = 0;
  for (const rt::ColumnDef& col : person_list().columns) {
    if (col.edit.kind != rt::EditStyle::Kind::DropDown) continue;
    SCOPED_TRACE(col.name);
    const auto& entries = code_table(col.edit.child_object);
    ASSERT_FALSE(entries.empty()) << col.edit.child_object;
    std::set<std::string> codes;
    for (const CodeEntry& e : entries) codes.insert(e.tcode);
    const std::string table = col.db_name.substr(0, col.db_name.find('.'));
    Result r = run(db(), "SELECT DISTINCT " + col.name + " FROM " + table + " WHERE " + col.name + " IS NOT NULL");
    for (const auto& row : r.rows) EXPECT_TRUE(codes.count(row[0].str())) << row[0].str();
    ++checked;
  }
  EXPECT_GT(checked, 30);
  for (const rt::ColumnDef& col : person_list().columns) {
    if (col.edit.kind != rt::EditStyle::Kind::ValueList) continue;
    Result r = run(db(), "SELECT DISTINCT " + col.name + " FROM tc_ge_personotherinfo");
    for (const auto& row : r.rows) EXPECT_TRUE(row[0].str() == "0" || row[0].str() == "1") << col.name;
  }
}

TEST_F(DemoDatabase, CodeTablesAreStoredAndServedAsDataObjects) {
  size_t entries = 0;
  for (const auto& [name, list] : code_tables()) entries += list.size();
  EXPECT_EQ(scalar(db(), "SELECT count(*) FROM tc_codes"), static_cast<int64_t>(entries));
  for (const char* name : {"dddw_gb_sex", "dddw_ge_rolerelation", "ddww_ge_rolerelation", "dddw_ge_is"})
    EXPECT_FALSE(code_table(name).empty()) << name;
  EXPECT_TRUE(code_table("no_such_table").empty());

  register_code_table_objects();
  const rt::DataObjectDef* sex = rt::DataObjectRegistry::instance().find("dddw_gb_sex");
  ASSERT_NE(sex, nullptr);
  EXPECT_EQ(sex->column_index("tcode"), 0);
  EXPECT_EQ(sex->column_index("tname"), 1);
  Result r = run(db(), sex->query.select(rt::db::Dialect::SQLite));
  ASSERT_GE(r.rows.size(), 2u);
  EXPECT_EQ(r.rows[0][0].str(), "1");
  EXPECT_EQ(r.rows[0][1].str(), "男");
  EXPECT_EQ(r.rows[1][1].str(), "女");
  const rt::DataObjectDef* is = rt::DataObjectRegistry::instance().find("dddw_ge_is");
  ASSERT_NE(is, nullptr);
  Result yes_no = run(db(), is->query.select(rt::db::Dialect::SQLite));
  ASSERT_EQ(yes_no.rows.size(), 2u);
  EXPECT_EQ(yes_no.rows[0][1].str(), "是");
  EXPECT_EQ(yes_no.rows[1][0].str(), "0");
}

TEST_F(DemoDatabase, SmallSetsForTheOtherPickers) {
  Result parms = run(db(), "SELECT parmid, parmvalue, parmdefault FROM ts_globalparm");
  std::vector<int64_t> ids;
  for (const auto& row : parms.rows) ids.push_back(row[0].as_long());
  std::vector<int64_t> expected;
  for (int64_t i = 1; i <= 20; ++i) expected.push_back(i);
  expected.push_back(101);
  EXPECT_EQ(ids, expected);  // ascending without an ORDER BY, as the parameter window relies on
  std::map<int64_t, std::string> value, fallback;
  for (const auto& row : parms.rows) {
    value[row[0].as_long()] = row[1].str();
    fallback[row[0].as_long()] = row[2].str();
  }
  EXPECT_EQ(fallback[1], "50");
  EXPECT_EQ(value[2], "是");
  EXPECT_EQ(value[3], "每个月末");
  EXPECT_EQ(value[6], "5");
  EXPECT_EQ(value[101], "否");
  for (int64_t id : {2, 5, 7, 8, 9, 10, 11, 15, 20, 101})
    EXPECT_TRUE(value[id] == "是" || value[id] == "否") << id;
  EXPECT_EQ(value[8], value[9]);
  EXPECT_EQ(value[8], value[10]);

  EXPECT_GT(scalar(db(), "SELECT count(*) FROM tc_og_company WHERE compname LIKE '%北京%'"), 3);
  EXPECT_GT(scalar(db(), "SELECT count(*) FROM tc_pe_partyorg"), 1);
  EXPECT_GT(scalar(db(), "SELECT count(*) FROM tc_pe_partymember m JOIN tc_ge_personinfo p ON p.personno = m.personno "
                         "AND p.personname = m.personname"), 10);
  // Buildings with several units and floors, some units without a name (null or empty).
  EXPECT_GT(scalar(db(), "SELECT count(DISTINCT buildingno || '-' || unitno) FROM tc_ge_houseinfo"), 5);
  EXPECT_GT(scalar(db(), "SELECT max(floorno) FROM tc_ge_houseinfo"), 5);
  EXPECT_GT(scalar(db(), "SELECT count(*) FROM tc_ge_houseinfo WHERE unitname IS NULL"), 0);
  EXPECT_GT(scalar(db(), "SELECT count(*) FROM tc_ge_houseinfo WHERE unitname = ''"), 0);
  EXPECT_GT(scalar(db(), "SELECT count(*) FROM tc_ge_houseinfo WHERE unitname <> ''"), 0);
  EXPECT_EQ(scalar(db(), "SELECT count(*) FROM tc_ge_houseinfo h LEFT JOIN tc_ge_building b ON b.buildingno = h.buildingno "
                         "WHERE b.buildingno IS NULL"), 0);
}

TEST_F(DemoDatabase, PersonListJoinsAsDeclared) {
  const rt::DataObjectDef& def = person_list();
  ASSERT_EQ(def.columns.size(), 77u);
  const std::string sql = def.query.select(rt::db::Dialect::SQLite);
  Result r = run(db(), sql);
  ASSERT_EQ(r.names.size(), 77u);
  for (size_t i = 0; i < 77; ++i) EXPECT_EQ(r.names[i], def.columns[i].name) << i;
  // One row per person with further attributes; the work unit does not decide.
  EXPECT_EQ(static_cast<int64_t>(r.rows.size()), scalar(db(), "SELECT count(*) FROM tc_ge_personotherinfo"));

  std::map<std::string, const std::vector<Value>*> by_no;
  const int personno = r.column("personno");
  for (const auto& row : r.rows) by_no[row[personno].str()] = &row;

  // A person without a work-unit row is listed with empty work-unit columns.
  Result no_unit = run(db(),
                       "SELECT p.personno FROM tc_ge_personinfo p JOIN tc_ge_personotherinfo o ON o.personno = p.personno "
                       "WHERE NOT EXISTS (SELECT 1 FROM tc_ge_company c WHERE c.personno = p.personno) LIMIT 5");
  ASSERT_FALSE(no_unit.rows.empty());
  for (const auto& person : no_unit.rows) {
    auto it = by_no.find(person[0].str());
    ASSERT_NE(it, by_no.end()) << person[0].str();
    for (const char* col : {"compname", "startworkdate", "compkind", "industry", "position", "postlevel", "specialpost"})
      EXPECT_TRUE(it->second->at(r.column(col)).is_null()) << col;
    EXPECT_FALSE(it->second->at(r.column("isvolunteer")).is_null());
  }
  // A person without a further-attributes row is not listed.
  Result no_other = run(db(),
                        "SELECT p.personno FROM tc_ge_personinfo p "
                        "WHERE NOT EXISTS (SELECT 1 FROM tc_ge_personotherinfo o WHERE o.personno = p.personno)");
  ASSERT_FALSE(no_other.rows.empty());
  for (const auto& person : no_other.rows) EXPECT_FALSE(by_no.count(person[0].str())) << person[0].str();

  // Age: null without a birth date, a plausible whole number otherwise.
  const int birth = r.column("birthdate"), age = r.column("age");
  int null_ages = 0;
  for (const auto& row : r.rows) {
    if (row[birth].is_null()) {
      EXPECT_TRUE(row[age].is_null());
      ++null_ages;
    } else {
      ASSERT_EQ(row[age].type(), rt::Type::Long);
      EXPECT_GE(row[age].as_long(), 0);
      EXPECT_LE(row[age].as_long(), 110);
    }
  }
  EXPECT_GT(null_ages, 0);
}

TEST_F(DemoDatabase, PickerConditionsAppendToThePersonList) {
  const std::string sql = person_list().query.select(rt::db::Dialect::SQLite) +
                          "  AND IsDeath <> '1' AND TC_GE_PersonInfo.IsSave<>'1' AND PersonName Like '%王%'";
  Result r = run(db(), sql);
  EXPECT_EQ(static_cast<int64_t>(r.rows.size()),
            scalar(db(), "SELECT count(*) FROM tc_ge_personinfo p JOIN tc_ge_personotherinfo o ON o.personno = p.personno "
                         "WHERE p.isdeath <> '1' AND p.issave <> '1' AND p.personname LIKE '%王%'"));
  ASSERT_GT(r.rows.size(), 100u);
  const int name = r.column("personname"), dead = r.column("isdeath"), save = r.column("issave");
  for (const auto& row : r.rows) {
    EXPECT_NE(row[name].str().find("王"), std::string::npos);
    EXPECT_EQ(row[dead].str(), "0");
    EXPECT_EQ(row[save].str(), "0");
  }
}

}  // namespace
}  // namespace qf::host
