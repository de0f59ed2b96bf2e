// Test support: runs `quarnfield run` in-process against a database and collects its JSON events,
// and builds small community databases from named persons, on either engine.
//
// Running a database test on both engines (tests/support/engines.h):
//   class MySuite : public qf::test::EngineTest {};           // instead of ::testing::Test
//   TEST_P(MySuite, Case) {                                   // instead of TEST_F
//     qf::test::TestDatabase db(engine());                   // a fresh SQLite file or PG schema
//     qf::test::make_person_db(db.location(), {...});
//     auto out = qf::test::run(db.location(), {"w_selectperson", ...});
//   }
//   QF_ON_BOTH_ENGINES(MySuite);                              // MySuite/Case/SQLite, .../PostgreSQL
// A suite that fills one database for all its tests keeps a static SharedDatabases and takes
// get(engine()).location() in each test; its TearDownTestSuite calls clear(). Where the engines
// differ on purpose (LIKE and ASCII case, an invalid date given to f_getpersonage), branch on
// on_sqlite() and let the test state both outcomes. The PostgreSQL server comes from the CTest
// fixture; for a direct run start one with scripts/pg_test_server.sh and set QF_PG_URL_FILE.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/db/connection.h"
#include "tests/support/engines.h"

namespace qf::test {

using Json = nlohmann::ordered_json;

struct RunOutput {
  int status = -1;
  std::vector<Json> events;
  std::string err;

  //! The events of one kind, in order.
  std::vector<Json> of(const std::string& kind) const;
  //! The kinds of all events, in order (e.g. {"status", "messagebox", "close"}).
  std::vector<std::string> kinds() const;
};

//! `quarnfield run --db db args...` with the dialog module of this build; db is a file path or a
//! PostgreSQL URL (a TestDatabase's location).
RunOutput run(const std::string& db, std::vector<std::string> args);

//! A person of a fixture database; unset fields get plain defaults.
struct Person {
  std::string personno;
  std::string name;
  std::string isdeath = "0";
  std::string issave = "0";
  std::optional<std::string> birthdate = "1980-05-17";
  std::string sex = "1";
  std::optional<int64_t> stature = 170;
  std::optional<std::string> prepare2 = "12.50";
  bool has_company = true;
  bool has_other_info = true;
};

//! A temporary directory removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  std::filesystem::path path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

//! Creates the schema, the code tables and these persons in the database at location (a file path
//! or a PostgreSQL URL, empty there).
void make_person_db(const std::string& path, const std::vector<Person>& persons);
//! A database (a file path or a PostgreSQL location) with the schema and the parameters 1 to 20, 101 and 102: 1 "50", 2
//! "是", 3 "每个月末", 4 `folder`, 5 "是", 6 "5", 7 to 20 "否", 101 "否", 102 "备用" (an id above 100 without a rule).
void make_parm_db(const std::string& path, const std::string& folder);
//! parmvalue of a parameter as stored ("<null>" for null, "<none>" without a row).
std::string stored(const std::string& db, int64_t id);

}  // namespace qf::test
