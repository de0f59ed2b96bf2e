// Test support: databases on either engine, and suites that run each test once per engine. A
// test database is a SQLite file in a temporary directory, or a schema of its own on the
// PostgreSQL test server (scripts/pg_test_server.sh; CTest starts one for the whole run). Its
// location string is what rt::db::open and `quarnfield run --db` take. See run_harness.h for how
// to convert a test.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "runtime/db/connection.h"

namespace qf::test {

enum class Engine { SQLite, PostgreSQL };

inline const char* engine_name(Engine e) { return e == Engine::SQLite ? "SQLite" : "PostgreSQL"; }
inline void PrintTo(Engine e, std::ostream* os) { *os << engine_name(e); }

//! The URL of the PostgreSQL test server: $QF_PG_URL, else the first line of the file that
//! $QF_PG_URL_FILE (or the build's default, which the CTest fixture writes) names; "" for none.
inline std::string pg_test_url() {
  if (const char* url = std::getenv("QF_PG_URL"); url && *url) return url;
  std::string file;
  if (const char* f = std::getenv("QF_PG_URL_FILE"); f && *f) file = f;
#ifdef QF_PG_URL_FILE
  if (file.empty()) file = QF_PG_URL_FILE;
#endif
  std::string url;
  if (!file.empty()) {
    std::ifstream in(file);
    std::getline(in, url);
  }
  return url;
}

//! Why a test cannot run on this engine here ("" when it can). Under CTest (QF_PG_REQUIRED set)
//! a missing server is a failure, not a reason to skip.
inline std::string engine_unavailable(Engine e) {
  if (e == Engine::SQLite || !pg_test_url().empty()) return {};
  return "no PostgreSQL test server: start one with scripts/pg_test_server.sh start FILE and set QF_PG_URL_FILE=FILE";
}

//! Ends the running test (skipped, or failed under CTest) when the engine has no server.
#define QF_SKIP_UNLESS_AVAILABLE(engine)                                                  \
  do {                                                                                    \
    if (const std::string why_ = ::qf::test::engine_unavailable(engine); !why_.empty()) { \
      if (std::getenv("QF_PG_REQUIRED")) GTEST_FAIL() << why_;                            \
      GTEST_SKIP() << why_;                                                               \
    }                                                                                     \
  } while (0)

//! A fresh, empty database, removed with the object: a SQLite file in a temporary directory, or a
//! schema of its own on the PostgreSQL test server, selected through the location's search_path,
//! so its tables, functions and rows are invisible to every other TestDatabase.
class TestDatabase {
 public:
  explicit TestDatabase(Engine engine) : engine_(engine) {
    static std::atomic<int> counter{0};
    std::random_device rd;
    const std::string unique =
        std::to_string(::getpid()) + "_" + std::to_string(counter++) + "_" + std::to_string(rd() % 100000);
    if (engine == Engine::SQLite) {
      dir_ = std::filesystem::temp_directory_path() / ("qf-test-" + unique);
      std::filesystem::create_directories(dir_);
      location_ = (dir_ / "test.db").string();
      return;
    }
    base_url_ = pg_test_url();
    if (base_url_.empty()) throw rt::db::DbError(engine_unavailable(engine));
    schema_ = "qf_t_" + unique;
    rt::db::open(base_url_)->execute_script("CREATE SCHEMA " + schema_);
    // options=-c search_path=<schema>,extensions: pg_trgm lives in the schema extensions
    // (scripts/pg_test_server.sh), and public, where anybody may have made tables, is left out.
    location_ = base_url_ + (base_url_.find('?') == std::string::npos ? "?" : "&") + "options=-csearch_path%3D" +
                schema_ + "%2Cextensions";
  }
  ~TestDatabase() {
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    if (!schema_.empty()) {
      try {
        rt::db::open(base_url_)->execute_script("DROP SCHEMA " + schema_ + " CASCADE");
      } catch (const std::exception&) {
        // The server goes away with the test run; a schema left behind harms nothing.
      }
    }
  }
  TestDatabase(const TestDatabase&) = delete;
  TestDatabase& operator=(const TestDatabase&) = delete;

  Engine engine() const { return engine_; }
  //! What rt::db::open and `quarnfield run --db` take.
  const std::string& location() const { return location_; }
  std::unique_ptr<rt::db::Connection> open() const { return rt::db::open(location_); }

 private:
  Engine engine_;
  std::filesystem::path dir_;
  std::string base_url_;
  std::string schema_;
  std::string location_;
};

//! Base of a suite whose tests run once per engine: derive, write TEST_P, and instantiate with
//! QF_ON_BOTH_ENGINES(Suite). A derived SetUp calls EngineTest::SetUp() first and returns when
//! IsSkipped().
class EngineTest : public ::testing::TestWithParam<Engine> {
 protected:
  void SetUp() override { QF_SKIP_UNLESS_AVAILABLE(GetParam()); }
  Engine engine() const { return GetParam(); }
  bool on_sqlite() const { return GetParam() == Engine::SQLite; }
};

#define QF_ON_BOTH_ENGINES(Suite)                                                                         \
  INSTANTIATE_TEST_SUITE_P(Engines, Suite,                                                                \
                           ::testing::Values(::qf::test::Engine::SQLite, ::qf::test::Engine::PostgreSQL), \
                           [](const ::testing::TestParamInfo<::qf::test::Engine>& info) {                 \
                             return std::string(::qf::test::engine_name(info.param));                     \
                           })

//! Databases a suite fills once per engine and shares among its tests: get() builds on first use,
//! clear() (from TearDownTestSuite) removes them. CTest runs every test in a process of its own,
//! so there each test builds its own; a direct run of the program builds each once.
class SharedDatabases {
 public:
  using Fill = std::function<void(const TestDatabase&)>;
  explicit SharedDatabases(Fill fill) : fill_(std::move(fill)) {}
  const TestDatabase& get(Engine engine) {
    auto& db = dbs_[engine];
    if (!db) {
      auto fresh = std::make_unique<TestDatabase>(engine);
      fill_(*fresh);  // a fill that throws leaves nothing half-built behind
      db = std::move(fresh);
    }
    return *db;
  }
  void clear() { dbs_.clear(); }

 private:
  Fill fill_;
  std::map<Engine, std::unique_ptr<TestDatabase>> dbs_;
};

}  // namespace qf::test
