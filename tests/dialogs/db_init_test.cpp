// `quarnfield db init` on both engines, driven in-process: a new database, the refusal to
// overwrite one, --replace, and on PostgreSQL the checks of the database's encoding and locale.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/db_command.h"
#include "tests/support/run_harness.h"

namespace {

using qf::test::Engine;
using qf::test::TestDatabase;

struct Outcome {
  int status;
  std::string out, err;
};

Outcome db_init(const std::string& location, std::vector<std::string> more = {}) {
  std::vector<std::string> args = {"init", "--db", location};
  args.insert(args.end(), more.begin(), more.end());
  std::ostringstream out, err;
  const int status = qf::app::db_command(args, out, err);
  return {status, out.str(), err.str()};
}

int64_t persons(const TestDatabase& db) {
  return db.open()->select_one("SELECT count(*) FROM tc_ge_personinfo")->at(0).as_long();
}

class DbInit : public qf::test::EngineTest {};

TEST_P(DbInit, CreatesOnceAndReplacesOnlyWhenAsked) {
  TestDatabase db(engine());
  Outcome first = db_init(db.location(), {"--demo", "40"});
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_NE(first.out.find("created "), std::string::npos) << first.out;
  EXPECT_EQ(persons(db), 40);

  Outcome again = db_init(db.location(), {"--demo", "10"});
  EXPECT_EQ(again.status, 1);
  EXPECT_NE(again.err.find(on_sqlite() ? "already exists; use --replace" : "already holds the community tables"),
            std::string::npos)
      << again.err;
  EXPECT_EQ(persons(db), 40) << "a refused init changes nothing";

  Outcome replaced = db_init(db.location(), {"--demo", "10", "--replace"});
  ASSERT_EQ(replaced.status, 0) << replaced.err;
  EXPECT_EQ(persons(db), 10);
  EXPECT_EQ(replaced.err.find("warning"), std::string::npos) << replaced.err;
}

QF_ON_BOTH_ENGINES(DbInit);

// A database of its own on the test server, created with the given options, dropped afterwards.
class ServerDatabase {
 public:
  explicit ServerDatabase(const std::string& options) : admin_(qf::rt::db::open(qf::test::pg_test_url())) {
    admin_->execute_script("DROP DATABASE IF EXISTS " + name_);
    admin_->execute_script("CREATE DATABASE " + name_ + " " + options);
    url_ = qf::test::pg_test_url();
    url_.replace(url_.find("/quarnfield_test"), 16, "/" + name_);
    // A password in the URL must not appear in any message.
    url_.replace(url_.find("user="), 5, "password=s3cret&user=");
  }
  ~ServerDatabase() { admin_->execute_script("DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)"); }
  const std::string& url() const { return url_; }

 private:
  std::string name_ = "qf_init_" + std::to_string(::getpid());
  std::unique_ptr<qf::rt::db::Connection> admin_;
  std::string url_;
};

// A second community in another schema of the same database, named by the URL's search_path alone:
// pg_trgm already lives elsewhere (in the test server's schema "extensions"), and the indexes and
// the searches find it there.
TEST(DbInitPostgres, IntoASchemaWhoseSearchPathLacksTheTrigramExtension) {
  QF_SKIP_UNLESS_AVAILABLE(Engine::PostgreSQL);
  const std::string base = qf::test::pg_test_url();
  const std::string schema = "qf_desk_" + std::to_string(::getpid());
  auto admin = qf::rt::db::open(base);
  admin->execute_script("DROP SCHEMA IF EXISTS " + schema + " CASCADE; CREATE SCHEMA " + schema);
  const std::string location =
      base + (base.find('?') == std::string::npos ? "?" : "&") + "options=-csearch_path%3D" + schema;
  Outcome o = db_init(location, {"--demo", "30"});
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.err.find("warning"), std::string::npos) << o.err;
  auto search = qf::test::run(location, {"w_selectperson", "--parm", "王秀,personno", "close"});
  EXPECT_EQ(search.status, 0) << search.err;
  EXPECT_FALSE(search.of("close").empty()) << search.err;
  admin->execute_script("DROP SCHEMA " + schema + " CASCADE");
}

TEST(DbInitPostgres, DatabasesThatCannotHoldOrSearchChineseNames) {
  QF_SKIP_UNLESS_AVAILABLE(Engine::PostgreSQL);
  {
    // Refused: Chinese text cannot be stored.
    ServerDatabase latin("ENCODING 'LATIN1' LC_COLLATE 'C' LC_CTYPE 'C' TEMPLATE template0");
    Outcome o = db_init(latin.url());
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.err.find("must be created with the UTF8 encoding, not LATIN1"), std::string::npos) << o.err;
    EXPECT_EQ(o.err.find("s3cret"), std::string::npos) << o.err;
  }
  {
    // Created, with a warning: the trigrams leave Chinese out, so every search reads the table.
    ServerDatabase plain("ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C' TEMPLATE template0");
    Outcome o = db_init(plain.url(), {"--demo", "20"});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_NE(o.err.find("warning: the database's character classification (LC_CTYPE C)"), std::string::npos) << o.err;
    EXPECT_EQ(o.out.find("s3cret"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("password=***"), std::string::npos) << o.out;
  }
}

}  // namespace
