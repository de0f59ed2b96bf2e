// In-process runs of the quarnfield program and fixture databases for the dialog tests, on either
// engine: everything goes through a location that rt::db::open takes.
#include "tests/support/run_harness.h"

#include <random>
#include <sstream>

#include "app/run_command.h"
#include "host/code_tables.h"
#include "host/schema.h"

namespace qf::test {

// An event without an "event" field counts as kind "", so only a search for "" finds it.
std::vector<Json> RunOutput::of(const std::string& kind) const {
  std::vector<Json> out;
  for (const Json& e : events)
    if (e.value("event", "") == kind) out.push_back(e);
  return out;
}

std::vector<std::string> RunOutput::kinds() const {
  std::vector<std::string> out;
  for (const Json& e : events) out.push_back(e.value("event", ""));
  return out;
}

RunOutput run(const std::string& db, std::vector<std::string> args) {
  // The database and module options go in front of the caller's arguments; QF_MODULE_PATH comes
  // from the build.
  args.insert(args.begin(), {"--db", db, "--module", QF_MODULE_PATH});
  RunOutput result;
  std::ostringstream out, err;
  bool help = false;
  try {
    // A UsageError from option parsing or from the dialog run becomes status 2 with its message in
    // err; any other exception leaves run to the caller.
    result.status = app::run_dialog(app::parse_run_options(args, help), out, err);
  } catch (const app::UsageError& e) {
    result.status = 2;
    err << e.what();
  }
  result.err = err.str();
  std::istringstream lines(out.str());
  // Each non-empty line of standard output is one JSON event; a line that is not JSON makes
  // Json::parse throw out of run.
  for (std::string line; std::getline(lines, line);)
    if (!line.empty()) result.events.push_back(Json::parse(line));
  return result;
}

TempDir::TempDir() {
  std::random_device rd;
  // The name joins two random numbers so that directories made concurrently do not collide.
  path_ = std::filesystem::temp_directory_path() / ("qf-test-" + std::to_string(rd()) + std::to_string(rd()));
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ec);
}

void make_person_db(const std::string& location, const std::vector<Person>& persons) {
  auto conn = rt::db::open(location);
  host::create_schema(*conn);
  host::seed_code_tables(*conn);
  // The schema and code tables are created first, then all persons go in one transaction,
  // committed only at the end.
  conn->begin();
  for (const Person& p : persons) {
    // An unset optional field is stored as SQL null, not as an empty string.
    const rt::Value birth = p.birthdate ? rt::Value(*p.birthdate) : rt::Value();
    const rt::Value stature = p.stature ? rt::Value(*p.stature) : rt::Value();
    const rt::Value prepare2 = p.prepare2 ? rt::Value(*p.prepare2) : rt::Value();
    // The order of these values must match the column list of the INSERT below; every person
    // shares the same commno, rolerelation and address.
    const std::vector<rt::Value> person{rt::Value("110105001001"),
                                        rt::Value(p.personno),
                                        rt::Value(p.name),
                                        rt::Value(p.sex),
                                        birth,
                                        rt::Value(p.isdeath),
                                        rt::Value(p.issave),
                                        stature,
                                        prepare2,
                                        rt::Value("01"),
                                        rt::Value("北京市朝阳区幸福里1号")};
    conn->execute(
        "INSERT INTO tc_ge_personinfo (commno, personno, personname, sex, birthdate, isdeath, issave, stature, "
        "prepare2, rolerelation, presentaddr1) VALUES (?,?,?,?,?,?,?,?,?,?,?)",
        person);
    if (p.has_company) {
      const std::vector<rt::Value> company{rt::Value(p.personno), rt::Value("幸福里社区服务中心"),
                                           rt::Value("2001-07-01")};
      conn->execute("INSERT INTO tc_ge_company (personno, compname, startworkdate) VALUES (?,?,?)", company);
    }
    if (p.has_other_info) {
      const std::vector<rt::Value> other{rt::Value(p.personno), rt::Value("0")};
      conn->execute("INSERT INTO tc_ge_personotherinfo (personno, isvolunteer) VALUES (?,?)", other);
    }
  }
  conn->commit();
}

void make_parm_db(const std::string& path, const std::string& folder) {
  auto conn = rt::db::open(path);
  // Only the schema is created here; unlike make_person_db, no code tables are seeded.
  host::create_schema(*conn);
  conn->begin();
  auto add = [&](int64_t id, const std::string& value) {
    // parmvalue and parmdefault get the same text, and parmname is "参数" followed by the id.
    const std::vector<rt::Value> row{rt::Value(id), rt::Value("参数" + std::to_string(id)), rt::Value(value),
                                     rt::Value(value)};
    conn->execute("INSERT INTO ts_globalparm (parmid, parmname, parmvalue, parmdefault) VALUES (?,?,?,?)", row);
  };
  add(1, "50");
  add(2, "是");
  add(3, "每个月末");
  add(4, folder);
  add(5, "是");
  add(6, "5");
  for (int64_t id = 7; id <= 20; ++id) add(id, "否");
  add(101, "否");
  add(102, "备用");
  conn->commit();
}

std::string stored(const std::string& db, int64_t id) {
  auto conn = rt::db::open(db);
  const std::vector<rt::Value> key{rt::Value(id)};
  auto row = conn->select_one("SELECT parmvalue FROM ts_globalparm WHERE parmid = ?", key);
  if (!row) return "<none>";
  return row->at(0).is_null() ? "<null>" : row->at(0).to_text();
}

}  // namespace qf::test
