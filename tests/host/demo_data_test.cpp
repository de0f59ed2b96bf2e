// Tests of the community database stand-in: schema, database functions, code tables, demo data
// (host/demo_data.h) and the person list d_personinfo running over them, on both engines (a SQLite
// file, a schema on the PostgreSQL test server), and the name indexes of PostgreSQL.
#include "host/demo_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/code_tables.h"
#include "host/schema.h"
#include "runtime/dataobject.h"
#include "runtime/db/connection.h"
#include "tests/support/engines.h"

// The library's data objects are compiled into the dialog module, which this test does not link;
// the one object under test here is compiled in directly (its registrar then runs in this program).
#include "dataobjects/d_personinfo.cpp"

namespace qf::host {
namespace {

using rt::Value;
using test::Engine;
using test::TestDatabase;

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
  void end_row() override {
    r_.rows.push_back(std::move(row_));
    row_.clear();
  }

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

// A cell as text; the money columns (numeric(12,2)) with two decimals, because SQLite hands them
// back as numbers (12.5, or 1234 when whole) and PostgreSQL as their exact text ("12.50").
std::string cell_text(const std::string& column, const Value& v) {
  if (v.is_null()) return "<null>";
  if (column == "prepare2" || column == "prepare5" || column == "housearea") {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v.is_string() ? std::strtod(v.str().c_str(), nullptr) : v.to_double());
    return buf;
  }
  return v.to_text();
}

// Every row of the seeded tables, in key order, as one text.
std::string dump(rt::db::Connection& conn, bool everything = false) {
  std::vector<std::string> queries = {
      "SELECT * FROM tc_ge_personinfo ORDER BY personno", "SELECT * FROM tc_ge_company ORDER BY personno",
      "SELECT * FROM tc_ge_personotherinfo ORDER BY personno", "SELECT * FROM tc_ge_rpr ORDER BY rprno"};
  if (everything)
    queries.insert(
        queries.end(),
        {"SELECT * FROM tc_codes ORDER BY codetype, tcode", "SELECT * FROM tc_og_company ORDER BY compno",
         "SELECT * FROM tc_ge_building ORDER BY buildingno", "SELECT * FROM tc_ge_houseinfo ORDER BY houseno",
         "SELECT * FROM tc_pe_partyorg ORDER BY orgno", "SELECT * FROM tc_pe_partymember ORDER BY personno",
         "SELECT * FROM ts_globalparm ORDER BY parmid"});
  std::string out;
  for (const std::string& sql : queries) {
    Result r = run(conn, sql);
    out += sql + "\n";
    for (const auto& row : r.rows) {
      for (size_t c = 0; c < row.size(); ++c) out += cell_text(r.names[c], row[c]) + "\t";
      out += "\n";
    }
  }
  return out;
}

constexpr int64_t kPersons = 4000;

// One database per engine with the demo population and the small sets, shared by the read-only tests.
class DemoDatabase : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    conn_ = databases_.get(engine()).open();
  }
  static void TearDownTestSuite() { databases_.clear(); }
  rt::db::Connection& db() { return *conn_; }

  static inline test::SharedDatabases databases_{[](const TestDatabase& database) {
    auto conn = database.open();
    std::vector<int64_t> reports;
    init_database(*conn, kPersons, [&](int64_t done) { reports.push_back(done); });
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back(), kPersons);
    EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end()));
  }};
  std::unique_ptr<rt::db::Connection> conn_;
};

const rt::DataObjectDef& person_list() {
  const rt::DataObjectDef* def = rt::DataObjectRegistry::instance().find("d_personinfo");
  EXPECT_NE(def, nullptr);
  return *def;
}

class DemoSeed : public test::EngineTest {};

TEST_P(DemoSeed, SameCountGivesSameRows) {
  TestDatabase da(engine()), db(engine()), dc(engine());
  auto a = da.open();
  auto b = db.open();
  for (auto* conn : {a.get(), b.get()}) {
    create_schema(*conn);
    seed_code_tables(*conn);
    seed_demo(*conn, 1500);
  }
  EXPECT_EQ(scalar(*a, "SELECT count(*) FROM tc_ge_personinfo"), 1500);
  const std::string rows = dump(*a);
  EXPECT_EQ(rows, dump(*b));
  // A larger population starts with the same persons.
  auto c = dc.open();
  create_schema(*c);
  seed_demo(*c, 1600);
  Result first =
      run(*a, "SELECT * FROM tc_ge_personinfo WHERE personno <= '110105001001000000001000' ORDER BY personno");
  Result same =
      run(*c, "SELECT * FROM tc_ge_personinfo WHERE personno <= '110105001001000000001000' ORDER BY personno");
  ASSERT_EQ(first.rows.size(), 1000u);
  ASSERT_EQ(same.rows.size(), 1000u);
  for (size_t i = 0; i < first.rows.size(); ++i)
    for (size_t j = 0; j < first.rows[i].size(); ++j)
      ASSERT_TRUE(first.rows[i][j].is_null() ? same.rows[i][j].is_null() : first.rows[i][j] == same.rows[i][j])
          << "row " << i << " column " << first.names[j];
}

TEST_P(DemoSeed, SchemaRefusesASecondCreateAndSeedJoinsAnOpenTransaction) {
  TestDatabase database(engine());
  auto conn = database.open();
  EXPECT_FALSE(schema_exists(*conn));
  create_schema(*conn);
  EXPECT_TRUE(schema_exists(*conn));
  EXPECT_THROW(create_schema(*conn), rt::db::DbError);
  EXPECT_FALSE(conn->in_transaction());
  conn->begin();
  seed_demo(*conn, 50);
  EXPECT_TRUE(conn->in_transaction());
  conn->rollback();
  EXPECT_EQ(scalar(*conn, "SELECT count(*) FROM tc_ge_personinfo"), 0);
}

TEST_P(DemoSeed, DropSchemaLeavesOtherTablesAndAllowsANewStart) {
  TestDatabase database(engine());
  auto conn = database.open();
  conn->execute_script("CREATE TABLE desk_notes (note varchar(20)); INSERT INTO desk_notes VALUES ('keep');");
  init_database(*conn, 30);
  drop_schema(*conn);
  EXPECT_FALSE(schema_exists(*conn));
  EXPECT_EQ(scalar(*conn, "SELECT count(*) FROM desk_notes"), 1);
  init_database(*conn, 30);  // the functions and indexes of the first schema are gone too
  EXPECT_EQ(scalar(*conn, "SELECT count(*) FROM tc_ge_personinfo"), 30);
  drop_schema(*conn);
  drop_schema(*conn);  // nothing left to drop is no failure
}

QF_ON_BOTH_ENGINES(DemoSeed);

TEST(DemoSeedAcrossEngines, BothEnginesHoldTheSameRows) {
  QF_SKIP_UNLESS_AVAILABLE(Engine::PostgreSQL);
  TestDatabase lite(Engine::SQLite), server(Engine::PostgreSQL);
  auto a = lite.open();
  auto b = server.open();
  init_database(*a, 1500);
  init_database(*b, 1500);
  const std::string rows = dump(*a, true);
  ASSERT_GT(rows.size(), 100000u);
  EXPECT_TRUE(rows == dump(*b, true)) << "the dumps differ";  // not printed: hundreds of kilobytes
}

// The database functions of the person list (host/sql_functions.cpp): registered on every SQLite
// connection, created by create_schema on PostgreSQL. They agree on real dates; given text that is not a date (which
// only SQLite can store in a date column), SQLite answers null and PostgreSQL refuses the statement.
class SchemaFunctions : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    database_.emplace(engine());
    conn_ = database_->open();
    create_schema(*conn_);
  }
  std::optional<TestDatabase> database_;
  std::unique_ptr<rt::db::Connection> conn_;
};

TEST_P(SchemaFunctions, PersonAgeInWholeYears) {
  struct Case {
    Value on, birth;
    const char* age;               // "null" for a null result, "error" for a refused statement
    const char* pg_age = nullptr;  // where PostgreSQL differs
  };
  const std::vector<Case> cases = {
      {Value("2024-06-30"), Value("1980-06-30"), "44"},  // birthday today
      {Value("2024-06-29"), Value("1980-06-30"), "43"},  // birthday tomorrow
      {Value("2024-01-01"), Value("1980-12-31"), "43"},  // year end
      {Value("2023-02-28"), Value("2000-02-29"), "22"},  // leap-day birthday not reached
      {Value("2023-03-01"), Value("2000-02-29"), "23"},  // ... reached
      {Value("2024-02-29"), Value("2000-02-29"), "24"},
      {Value("2024-06-30"), Value("2024-06-30"), "0"},
      {Value(rt::Date::from_ymd(2024, 6, 30)), Value(rt::Date::from_ymd(1990, 7, 1)), "33"},  // date values
      {Value("2024-06-30 08:15:00"), Value("1990-07-01"), "33"},                              // a timestamp's date part
      {Value("2024-06-30"), Value(), "null"},
      {Value(), Value("1980-06-30"), "null"},
      {Value("2024-06-30"), Value("1980-13-01"), "null", "error"},  // not a date
      {Value("2023-06-30"), Value("2023-02-29"), "null", "error"},
      {Value("2024-06-30"), Value("30.06.1980"), "null", "error"},
      {Value("2024-06-30"), Value(int64_t{1980}), "null", "error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.on.to_text() + " / " + c.birth.to_text());
    const Value params[] = {c.on, c.birth};
    std::string age;
    try {
      Value v = conn_->select_one("SELECT f_getpersonage(?, ?)", params)->at(0);
      age = v.is_null() ? "null" : v.to_text();
    } catch (const rt::db::DbError&) {
      age = "error";
    }
    EXPECT_EQ(age, !on_sqlite() && c.pg_age ? c.pg_age : c.age);
  }
}

TEST_P(SchemaFunctions, TodayIsTheLocalDateAndFeedsTheAgeFunction) {
  const std::string before = rt::Date::today().to_string();
  const std::string today = conn_->select_one("SELECT today()")->at(0).to_text();
  const std::string after = rt::Date::today().to_string();
  EXPECT_TRUE(today == before || today == after) << today;
  // Thirty years and a day ago, computed here rather than in each engine's own date arithmetic.
  int y, m, d;
  rt::Date::today().to_ymd(y, m, d);
  if (m == 2 && d == 29) d = 28;
  const rt::Date born{rt::Date::from_ymd(y - 30, m, d).days - 1};
  conn_->execute_script("CREATE TABLE person (k integer, birthdate date)");
  const Value rows[] = {Value(1), Value(), Value(2), Value(born)};
  conn_->execute("INSERT INTO person VALUES (?, ?), (?, ?)", rows);
  Result r = run(*conn_, "SELECT f_getpersonage(today(), birthdate) as age FROM person ORDER BY k");
  EXPECT_EQ(r.names, (std::vector<std::string>{"age"}));
  ASSERT_EQ(r.rows.size(), 2u);
  EXPECT_TRUE(r.rows[0][0].is_null());
  EXPECT_EQ(r.rows[1][0].to_text(), "30");
}

// Sets an environment variable for the life of the object, then puts back what was there.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value, 1);
    ::tzset();
  }
  ~ScopedEnv() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
    ::tzset();
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// today() is the desk's date on both engines: the C library's TZ decides, whatever PGTZ says. The
// two zones lie 25 hours apart, so their dates differ at every instant and an engine that kept
// another zone cannot match both.
TEST_P(SchemaFunctions, TodayFollowsTheDesksTimeZone) {
  ScopedEnv server_zone("PGTZ", "UTC");
  std::vector<std::string> dates;
  for (const char* zone : {"Pacific/Kiritimati", "Pacific/Pago_Pago"}) {
    SCOPED_TRACE(zone);
    ScopedEnv desk_zone("TZ", zone);
    auto conn = database_->open();
    const std::string before = rt::Date::today().to_string();
    const std::string today = conn->select_one("SELECT today()")->at(0).to_text();
    const std::string after = rt::Date::today().to_string();
    EXPECT_TRUE(today == before || today == after) << today << " but the desk's date is " << before;
    dates.push_back(today);
  }
  EXPECT_NE(dates[0], dates[1]);
}

QF_ON_BOTH_ENGINES(SchemaFunctions);

TEST_P(DemoDatabase, IdentityNumbersAreValidAndAgreeWithBirthdateAndSex) {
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

TEST_P(DemoDatabase, ProportionsAndNullsAsIntended) {
  struct Case {
    const char* what;
    const char* sql;
    double low, high;  // share of all persons
  };
  const std::vector<Case> cases = {
      {"dead", "SELECT count(*) FROM tc_ge_personinfo WHERE isdeath = '1'", 0.01, 0.035},
      {"set aside", "SELECT count(*) FROM tc_ge_personinfo WHERE issave = '1'", 0.004, 0.02},
      {"no work unit",
       "SELECT count(*) FROM tc_ge_personinfo p WHERE NOT EXISTS (SELECT 1 FROM tc_ge_company c WHERE c.personno = "
       "p.personno)",
       0.06, 0.16},
      {"no other info",
       "SELECT count(*) FROM tc_ge_personinfo p WHERE NOT EXISTS (SELECT 1 FROM tc_ge_personotherinfo o WHERE "
       "o.personno = p.personno)",
       0.015, 0.05},
      {"no birth date", "SELECT count(*) FROM tc_ge_personinfo WHERE birthdate IS NULL", 0.0005, 0.01},
      {"e-mail", "SELECT count(*) FROM tc_ge_personinfo WHERE personemail IS NOT NULL", 0.03, 0.2},
      {"two-character surname",
       "SELECT count(*) FROM tc_ge_personinfo WHERE substr(personname, 1, 2) IN "
       "('欧阳','司马','上官','诸葛','东方','皇甫','慕容','令狐')",
       0.0, 0.01},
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

TEST_P(DemoDatabase, HouseholdsAndRegisterAgree) {
  Result r = run(db(),
                 "SELECT r.rprno, r.hostname, r.membercount, "
                 "  (SELECT count(*) FROM tc_ge_personinfo p WHERE p.rprno = r.rprno), "
                 "  (SELECT count(*) FROM tc_ge_personinfo p WHERE p.rprno = r.rprno AND p.hostrelation = '02'), "
                 "  (SELECT count(*) FROM tc_ge_personinfo p WHERE p.personno = r.hostpersonno AND p.rprno = r.rprno "
                 "     AND p.hostrelation = '02' AND p.personname = r.hostname) "
                 "FROM tc_ge_rpr r");
  ASSERT_GT(r.rows.size(), static_cast<size_t>(kPersons / 5));
  int64_t members = 0;
  for (const auto& row : r.rows) {
    EXPECT_EQ(row[2].as_long(), row[3].as_long()) << row[0].str();
    EXPECT_EQ(row[4].as_long(), 1) << row[0].str();  // exactly one head, the one named
    EXPECT_EQ(row[5].as_long(), 1) << row[0].str();
    members += row[3].as_long();
  }
  EXPECT_EQ(members, kPersons);
  EXPECT_EQ(scalar(db(), "SELECT count(DISTINCT commno) FROM tc_ge_personinfo"), 1);
  EXPECT_EQ(db().select_one("SELECT commno FROM tc_ge_rpr LIMIT 1")->at(0).str(), std::string(kDemoCommNo));
}

TEST_P(DemoDatabase, EveryStoredCodeHasANameInItsCodeTable) {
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

TEST_P(DemoDatabase, CodeTablesAreStoredAndServedAsDataObjects) {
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
  Result r = run(db(), sex->query.select(db().dialect()));
  ASSERT_GE(r.rows.size(), 2u);
  EXPECT_EQ(r.rows[0][0].str(), "1");
  EXPECT_EQ(r.rows[0][1].str(), "男");
  EXPECT_EQ(r.rows[1][1].str(), "女");
  const rt::DataObjectDef* is = rt::DataObjectRegistry::instance().find("dddw_ge_is");
  ASSERT_NE(is, nullptr);
  Result yes_no = run(db(), is->query.select(db().dialect()));
  ASSERT_EQ(yes_no.rows.size(), 2u);
  EXPECT_EQ(yes_no.rows[0][1].str(), "是");
  EXPECT_EQ(yes_no.rows[1][0].str(), "0");
}

TEST_P(DemoDatabase, SmallSetsForTheOtherPickers) {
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
  for (int64_t id : {2, 5, 7, 8, 9, 10, 11, 15, 20, 101}) EXPECT_TRUE(value[id] == "是" || value[id] == "否") << id;
  EXPECT_EQ(value[8], value[9]);
  EXPECT_EQ(value[8], value[10]);

  EXPECT_GT(scalar(db(), "SELECT count(*) FROM tc_og_company WHERE compname LIKE '%北京%'"), 3);
  EXPECT_GT(scalar(db(), "SELECT count(*) FROM tc_pe_partyorg"), 1);
  EXPECT_GT(scalar(db(),
                   "SELECT count(*) FROM tc_pe_partymember m JOIN tc_ge_personinfo p ON p.personno = m.personno "
                   "AND p.personname = m.personname"),
            10);
  // Buildings with several units and floors, some units without a name (null or empty).
  EXPECT_GT(scalar(db(), "SELECT count(DISTINCT buildingno || '-' || unitno) FROM tc_ge_houseinfo"), 5);
  EXPECT_GT(scalar(db(), "SELECT max(floorno) FROM tc_ge_houseinfo"), 5);
  EXPECT_GT(scalar(db(), "SELECT count(*) FROM tc_ge_houseinfo WHERE unitname IS NULL"), 0);
  EXPECT_GT(scalar(db(), "SELECT count(*) FROM tc_ge_houseinfo WHERE unitname = ''"), 0);
  EXPECT_GT(scalar(db(), "SELECT count(*) FROM tc_ge_houseinfo WHERE unitname <> ''"), 0);
  EXPECT_EQ(scalar(db(),
                   "SELECT count(*) FROM tc_ge_houseinfo h LEFT JOIN tc_ge_building b ON b.buildingno = h.buildingno "
                   "WHERE b.buildingno IS NULL"),
            0);
}

TEST_P(DemoDatabase, PersonListJoinsAsDeclared) {
  const rt::DataObjectDef& def = person_list();
  ASSERT_EQ(def.columns.size(), 77u);
  const std::string sql = def.query.select(db().dialect());
  Result r = run(db(), sql);
  ASSERT_EQ(r.names.size(), 77u);
  for (size_t i = 0; i < 77; ++i) EXPECT_EQ(r.names[i], def.columns[i].name) << i;
  // One row per person with further attributes; the work unit does not decide.
  EXPECT_EQ(static_cast<int64_t>(r.rows.size()), scalar(db(), "SELECT count(*) FROM tc_ge_personotherinfo"));

  std::map<std::string, const std::vector<Value>*> by_no;
  const int personno = r.column("personno");
  for (const auto& row : r.rows) by_no[row[personno].str()] = &row;

  // A person without a work-unit row is listed with empty work-unit columns.
  Result no_unit =
      run(db(),
          "SELECT p.personno FROM tc_ge_personinfo p JOIN tc_ge_personotherinfo o ON o.personno = p.personno "
          "WHERE NOT EXISTS (SELECT 1 FROM tc_ge_company c WHERE c.personno = p.personno) LIMIT 5");
  ASSERT_FALSE(no_unit.rows.empty());
  for (const auto& person : no_unit.rows) {
    auto it = by_no.find(person[0].str());
    ASSERT_NE(it, by_no.end()) << person[0].str();
    for (const char* col :
         {"compname", "startworkdate", "compkind", "industry", "position", "postlevel", "specialpost"})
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

TEST_P(DemoDatabase, PickerConditionsAppendToThePersonList) {
  const std::string sql = person_list().query.select(db().dialect()) +
                          "  AND IsDeath <> '1' AND TC_GE_PersonInfo.IsSave<>'1' AND PersonName Like '%王%'";
  Result r = run(db(), sql);
  EXPECT_EQ(static_cast<int64_t>(r.rows.size()),
            scalar(db(),
                   "SELECT count(*) FROM tc_ge_personinfo p JOIN tc_ge_personotherinfo o ON o.personno = p.personno "
                   "WHERE p.isdeath <> '1' AND p.issave <> '1' AND p.personname LIKE '%王%'"));
  ASSERT_GT(r.rows.size(), 100u);
  const int name = r.column("personname"), dead = r.column("isdeath"), save = r.column("issave");
  for (const auto& row : r.rows) {
    EXPECT_NE(row[name].str().find("王"), std::string::npos);
    EXPECT_EQ(row[dead].str(), "0");
    EXPECT_EQ(row[save].str(), "0");
  }
}

TEST_P(DemoDatabase, NameSearchesFindTheSameRowsWithAndWithoutTheirIndexes) {
  struct Search {
    const char* table;
    const char* column;
    const char* key;
  };
  const Search searches[] = {{"tc_ge_personinfo", "personname", "personno"},
                             {"tc_ge_rpr", "hostname", "rprno"},
                             {"tc_og_company", "compname", "compno"}};
  // One- and two-character patterns are too short for trigrams: the index cannot narrow them, yet
  // a plan through it must still find every row.
  const char* const patterns[] = {"%王%",   "%秀英%",   "%王秀英%", "王秀%",     "%欧阳%",
                                  "%建国%", "%北京市%", "%x%",      "%无此人名%"};
  auto keys = [&](const std::string& sql) {
    std::vector<std::string> out;
    for (const auto& row : run(db(), sql).rows) out.push_back(row[0].to_text());
    return out;
  };
  size_t found = 0;
  for (const Search& s : searches) {
    for (const char* pattern : patterns) {
      SCOPED_TRACE(std::string(s.column) + " LIKE " + pattern);
      const std::string where = std::string(" WHERE ") + s.column + " LIKE '" + pattern + "' ORDER BY " + s.key;
      if (!on_sqlite())
        db().execute_script("SET enable_seqscan = off; SET enable_bitmapscan = on; SET enable_indexscan = on");
      const std::vector<std::string> indexed = keys(std::string("SELECT ") + s.key + " FROM " + s.table + where);
      if (!on_sqlite())
        db().execute_script("SET enable_seqscan = on; SET enable_bitmapscan = off; SET enable_indexscan = off");
      const std::vector<std::string> scanned =
          keys(std::string("SELECT ") + s.key + " FROM " + s.table + (on_sqlite() ? " NOT INDEXED" : "") + where);
      EXPECT_EQ(indexed, scanned);
      found += scanned.size();
    }
  }
  EXPECT_GT(found, static_cast<size_t>(kPersons / 10));
  if (on_sqlite()) return;
  // PostgreSQL answers a search of three or more characters from the trigram index.
  db().execute_script("SET enable_seqscan = off; SET enable_bitmapscan = on; SET enable_indexscan = on");
  std::string plan;
  for (const auto& row :
       run(db(), "EXPLAIN SELECT personno FROM tc_ge_personinfo WHERE PersonName Like '%王秀英%'").rows)
    plan += row[0].to_text() + "\n";
  EXPECT_NE(plan.find("ix_personinfo_personname"), std::string::npos) << plan;
  EXPECT_GT(scalar(db(), "SELECT coalesce(array_length(show_trgm('王秀英'), 1), 0)"), 0)
      << "the database's locale leaves Chinese characters out of the trigrams";
}

QF_ON_BOTH_ENGINES(DemoDatabase);

}  // namespace
}  // namespace qf::host
