// Tests of what the PostgreSQL backend adds to the connection interface (runtime/db/pg_connection.h):
// the '?' translation, URLs shown without passwords, refused and lost connections (and how a
// retrieve over one reaches the user), result types, streaming and the session's time zone. What
// both backends share is tested on both in sqlite_connection_test.cpp.
#include "runtime/db/pg_connection.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "runtime/control.h"
#include "runtime/dataobject.h"
#include "runtime/datawindow.h"
#include "runtime/runtime.h"
#include "runtime/services.h"
#include "runtime/transaction.h"
#include "tests/support/engines.h"

namespace qf::rt::db {
namespace {

using test::Engine;
using test::TestDatabase;

template <class Fn>
std::string error_of(Fn&& fn) {
  try {
    fn();
  } catch (const DbError& e) {
    return e.what();
  }
  return {};
}

TEST(PgPlaceholders, QuestionMarksOutsideLiteralsBecomeNumberedParameters) {
  struct Case {
    const char* sql;
    const char* expected;
  };
  const Case cases[] = {
      {"SELECT ?, ?", "SELECT $1, $2"},
      {"SELECT ?2, ?1, ?", "SELECT $2, $1, $3"},  // a bare marker follows the highest so far
      {"WHERE a = ? AND b = '?' AND c = ?", "WHERE a = $1 AND b = '?' AND c = $2"},
      {"WHERE b = 'it''s ?' AND c = ?", "WHERE b = 'it''s ?' AND c = $1"},
      {"WHERE b = E'\\' ?' AND c = ?", "WHERE b = E'\\' ?' AND c = $1"},  // backslash escape
      {"WHERE b = '\\' AND c = ?", "WHERE b = '\\' AND c = $1"},          // no escape without E
      {"SELECT \"odd?name\" FROM t WHERE a = ?", "SELECT \"odd?name\" FROM t WHERE a = $1"},
      {"SELECT ? -- really?\n, ?", "SELECT $1 -- really?\n, $2"},
      {"SELECT /* a /* nested? */ ? */ ?", "SELECT /* a /* nested? */ ? */ $1"},
      {"SELECT $$what?$$, $q$ ? $q$, ?", "SELECT $$what?$$, $q$ ? $q$, $1"},
      {"SELECT $1, a$b FROM t WHERE x = ?", "SELECT $1, a$b FROM t WHERE x = $1"},
      {"SELECT 'unterminated ?", "SELECT 'unterminated ?"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    EXPECT_EQ(pg_placeholders(c.sql), c.expected);
  }
}

TEST(PgLike, APlainColumnIsReadAsTextAndAPlainPatternHasNoEscape) {
  struct Case {
    const char* sql;
    const char* expected;
  };
  const Case cases[] = {
      {"SELECT a FROM t WHERE PersonName Like '%王\\%'",
       "SELECT a FROM t WHERE PersonName::text Like '%王\\%' ESCAPE ''"},
      {"WHERE t.membercount like ? AND x = 1", "WHERE t.membercount::text like ? ESCAPE '' AND x = 1"},
      {"WHERE (\"t\".\"c\" NOT ILIKE '%a%')", "WHERE (\"t\".\"c\"::text NOT ILIKE '%a%' ESCAPE '')"},
      // already escaped, or a pattern built from parts: the pattern is left alone
      {"WHERE c LIKE 'a!%' ESCAPE '!'", "WHERE c::text LIKE 'a!%' ESCAPE '!'"},
      {"WHERE c LIKE '%' || ? || '%'", "WHERE c::text LIKE '%' || ? || '%'"},
      // not a plain column on the left: no cast
      {"WHERE lower(c) LIKE 'a%'", "WHERE lower(c) LIKE 'a%' ESCAPE ''"},
      {"WHERE a + b LIKE '1%'", "WHERE a + b LIKE '1%' ESCAPE ''"},
      {"WHERE c::varchar LIKE 'a'", "WHERE c::varchar LIKE 'a' ESCAPE ''"},
      // LIKE that is text, not the operator
      {"SELECT 'c LIKE x', \"like\" FROM t -- c LIKE 'y'", "SELECT 'c LIKE x', \"like\" FROM t -- c LIKE 'y'"},
      {"SELECT likely FROM t", "SELECT likely FROM t"},
      {"WHERE c LIKE E'a\\\\%'", "WHERE c::text LIKE E'a\\\\%'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    EXPECT_EQ(pg_plain_like(c.sql), c.expected);
  }
}

TEST(PgUrl, PasswordsAreNeverShown) {
  struct Case {
    const char* url;
    const char* shown;
  };
  const Case cases[] = {
      {"postgresql://desk:s3cret@db.example:5432/community", "postgresql://desk:***@db.example:5432/community"},
      {"postgresql://desk@db.example/community", "postgresql://desk@db.example/community"},
      {"postgresql://db.example/community?user=desk&password=s3cret&sslmode=require",
       "postgresql://db.example/community?user=desk&password=***&sslmode=require"},
      {"postgres://u:p@h/d?password=x", "postgres://u:***@h/d?password=***"},
      {"postgresql:///community?host=/tmp/sock", "postgresql:///community?host=/tmp/sock"},
  };
  for (const Case& c : cases) EXPECT_EQ(pg_url_without_password(c.url), c.shown);
}

TEST(PgOpen, RefusedOrMissingServersAreErrorsNamingTheUrlWithoutPassword) {
  struct Case {
    std::string url;
    const char* reason;
  };
  std::vector<Case> cases = {
      {"postgresql://desk:s3cret@127.0.0.1:1/community", "Connection refused"},
      {"PostgreSQL://127.0.0.1:1/community?connect_timeout=2", "Connection refused"},  // the scheme in any case
      {"postgresql:///community?host=/nonexistent-socket-dir", "No such file or directory"},
      {"postgresql://[not a url", "in URI"},
  };
  const std::string server = test::pg_test_url();
  if (!server.empty()) {
    std::string other = server;
    other.replace(other.find("/quarnfield_test"), 16, "/no_such_database");
    cases.push_back({other, "database \"no_such_database\" does not exist"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    const std::string message = error_of([&] { open(c.url); });
    EXPECT_EQ(message.rfind("Cannot connect to the database server at ", 0), 0u) << message;
    EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    EXPECT_EQ(message.find("s3cret"), std::string::npos) << message;
  }
}

// The connection's settings as libpq reports them.
std::optional<std::string> setting(PgConnection& conn, const std::string& name) {
  std::optional<std::string> value;
  PQconninfoOption* options = PQconninfo(conn.handle());
  for (PQconninfoOption* o = options; o && o->keyword; ++o)
    if (name == o->keyword && o->val) value = o->val;
  PQconninfoFree(options);
  return value;
}

class PgServer : public ::testing::Test {
 protected:
  void SetUp() override {
    QF_SKIP_UNLESS_AVAILABLE(Engine::PostgreSQL);
    db_.emplace(Engine::PostgreSQL);
    conn_ = PgConnection::open_url(db_->location());
  }
  std::vector<std::string> tokens(const std::string& sql) {
    struct Sink final : RowSink {
      std::vector<std::string> out;
      void columns(const std::vector<std::string>&) override {}
      void cell_null(int) override { out.push_back("N"); }
      void cell_text(int, std::string_view t) override { out.push_back("T:" + std::string(t)); }
      void cell_long(int, int64_t v) override { out.push_back("L:" + std::to_string(v)); }
      void cell_double(int, double v) override { out.push_back("D:" + std::to_string(v)); }
      void end_row() override { out.push_back("|"); }
    } sink;
    conn_->query(sql, sink);
    return sink.out;
  }
  // Ends a connection's server session from another connection, as a restart or an
  // administrator would.
  static void kill_session(Connection& conn) {
    const Value pid[] = {conn.select_one("SELECT pg_backend_pid()")->at(0)};
    auto admin = open(test::pg_test_url());
    ASSERT_EQ(admin->select_one("SELECT pg_terminate_backend(?::integer, 5000)", pid)->at(0).as_long(), 1);
  }

  std::optional<TestDatabase> db_;
  std::unique_ptr<PgConnection> conn_;
};

TEST_F(PgServer, DefaultSettingsApplyUnlessTheUrlGivesItsOwn) {
  EXPECT_EQ(setting(*conn_, "connect_timeout"), "10");
  EXPECT_EQ(setting(*conn_, "keepalives_idle"), "30");
  EXPECT_EQ(setting(*conn_, "application_name"), "quarnfield");
  auto own = PgConnection::open_url(db_->location() + "&connect_timeout=3&application_name=desk7");
  EXPECT_EQ(setting(*own, "connect_timeout"), "3");
  EXPECT_EQ(setting(*own, "application_name"), "desk7");
  // The encoding is not the URL's to choose: every text of the runtime is UTF-8.
  auto latin = PgConnection::open_url(db_->location() + "&client_encoding=LATIN1");
  EXPECT_EQ(latin->select_one("SHOW client_encoding")->at(0).to_text(), "UTF8");
}

TEST_F(PgServer, CellsArriveByColumnType) {
  EXPECT_EQ(tokens("SELECT 1::int2, 2::int4, 3::int8, 1.5::float4, 2.5::float8, 'Infinity'::float8, "
                   "12.50::numeric(12,2), true, false, 'AB'::bytea, '2024-02-29'::date, "
                   "'2024-03-01 10:00'::timestamp, NULL::int4, '王'::varchar"),
            (std::vector<std::string>{"L:1", "L:2", "L:3", "D:1.500000", "D:2.500000", "D:inf", "T:12.50", "L:1", "L:0",
                                      "T:AB", "T:2024-02-29", "T:2024-03-01 10:00:00", "N", "T:王", "|"}));
  // select_one reads numeric as an exact Decimal where one fits, the exact text where not.
  auto row = conn_->select_one("SELECT 12.50::numeric(12,2), 123456789012345678901234.5::numeric, 3::int8");
  ASSERT_TRUE(row);
  EXPECT_EQ(row->at(0).type(), Type::Decimal);
  EXPECT_EQ(row->at(0).to_text(), "12.5");
  EXPECT_EQ(row->at(1).to_text(), "123456789012345678901234.5");
  EXPECT_EQ(row->at(2).type(), Type::Long);
}

TEST_F(PgServer, ResultsStreamWhileTheServerIsStillSending) {
  auto watcher = open(test::pg_test_url());
  const Value pid[] = {conn_->select_one("SELECT pg_backend_pid()")->at(0)};
  struct Sink final : RowSink {
    Connection* watcher = nullptr;
    std::span<const Value> pid;
    std::string state_at_first_row;
    int64_t rows = 0;
    void columns(const std::vector<std::string>&) override {}
    void cell_null(int) override {}
    void cell_text(int, std::string_view) override {}
    void cell_long(int, int64_t) override {}
    void cell_double(int, double) override {}
    void end_row() override {
      if (rows++ == 0)
        state_at_first_row =
            watcher->select_one("SELECT state FROM pg_stat_activity WHERE pid = ?::integer", pid)->at(0).to_text();
    }
  } sink;
  sink.watcher = watcher.get();
  sink.pid = pid;
  // A join of two small series: rows flow from the first one on (a lone large series would be
  // built whole on the server before its first row).
  conn_->query("SELECT a.n, repeat('x', 100) FROM generate_series(1, 2000) AS a(n), generate_series(1, 1000) AS b(n)",
               sink);
  // Had the client waited for the whole result, the server would be done at the first row.
  EXPECT_EQ(sink.state_at_first_row, "active");
  EXPECT_EQ(sink.rows, 2000000);
}

TEST_F(PgServer, ASinkThatGivesUpCancelsTheQueryAndLeavesTheConnectionUsable) {
  struct Quitter final : RowSink {
    void columns(const std::vector<std::string>&) override {}
    void cell_null(int) override {}
    void cell_text(int, std::string_view) override {}
    void cell_long(int, int64_t) override {}
    void cell_double(int, double) override {}
    void end_row() override {
      if (++rows == 10) throw std::runtime_error("enough");
    }
    int rows = 0;
  } quitter;
  // A hundred million rows: reading them all to the end instead of cancelling would take minutes.
  try {
    conn_->query("SELECT a.n FROM generate_series(1, 10000) AS a(n), generate_series(1, 10000) AS b(n)", quitter);
    ADD_FAILURE() << "the sink's exception did not come through";
  } catch (const DbError& e) {
    ADD_FAILURE() << e.what();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "enough");
  }
  EXPECT_EQ(quitter.rows, 10);
  EXPECT_EQ(conn_->select_one("SELECT 41 + 1")->at(0).as_long(), 42);
}

TEST_F(PgServer, ALostSessionIsMadeAgainOutsideATransaction) {
  kill_session(*conn_);
  EXPECT_EQ(conn_->select_one("SELECT 1")->at(0).as_long(), 1);
  // The new session is set up like the first.
  EXPECT_EQ(conn_->select_one("SHOW DateStyle")->at(0).to_text(), "ISO, YMD");
  EXPECT_EQ(conn_->select_one("SELECT (current_schemas(false))[1]")->at(0).to_text().rfind("qf_t_", 0), 0u);
}

TEST_F(PgServer, ALostTransactionIsNeverReportedAsCommitted) {
  conn_->execute_script("CREATE TABLE t (a integer)");
  for (bool by_commit : {true, false}) {
    SCOPED_TRACE(by_commit ? "commit" : "rollback");
    Transaction sqlca(db_->open());
    sqlca.ensure_begun();
    sqlca.connection()->execute("INSERT INTO t VALUES (1)");
    kill_session(*sqlca.connection());
    for (int statement : {2, 3}) {
      const Value value[] = {Value(statement)};
      const std::string message = error_of([&] { sqlca.connection()->execute("INSERT INTO t VALUES (?)", value); });
      EXPECT_NE(message.find("lost, and the open transaction with it"), std::string::npos) << message;
      EXPECT_TRUE(sqlca.connection()->in_transaction()) << "the unit is not over until the script ends it";
    }
    if (by_commit) {
      EXPECT_EQ(sqlca.commit(), -1);
      EXPECT_NE(sqlca.sqlerrtext().find("not committed"), std::string::npos) << sqlca.sqlerrtext();
    } else {
      EXPECT_EQ(sqlca.rollback(), 0);
    }
    EXPECT_FALSE(sqlca.connection()->in_transaction());
    // The next statement opens a new session; none of the lost unit's rows exist.
    EXPECT_EQ(sqlca.select_one("SELECT count(*) FROM t")->at(0).as_long(), 0);
  }
}

// A database of its own that can be dropped under its connections: their sessions end and
// cannot come back.
class DoomedDatabase {
 public:
  DoomedDatabase() : admin_(open(test::pg_test_url())) {
    admin_->execute_script("DROP DATABASE IF EXISTS " + name_);
    admin_->execute_script("CREATE DATABASE " + name_);
    url_ = test::pg_test_url();
    url_.replace(url_.find("/quarnfield_test"), 16, "/" + name_);
  }
  ~DoomedDatabase() { admin_->execute_script("DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)"); }
  const std::string& url() const { return url_; }
  void drop() { admin_->execute_script("DROP DATABASE " + name_ + " WITH (FORCE)"); }

 private:
  std::string name_ = "qf_gone_" + std::to_string(::getpid());
  std::unique_ptr<Connection> admin_;
  std::string url_;
};

TEST_F(PgServer, ASessionThatCannotBeMadeAgainIsAnError) {
  DoomedDatabase doomed;
  Transaction sqlca(open(doomed.url()));
  ASSERT_TRUE(sqlca.select_one("SELECT 1"));
  doomed.drop();
  for (int attempt = 0; attempt < 2; ++attempt) {
    EXPECT_FALSE(sqlca.select_one("SELECT 1"));
    EXPECT_EQ(sqlca.sqlcode(), -1);
    EXPECT_NE(sqlca.sqlerrtext().find("cannot be made again"), std::string::npos) << sqlca.sqlerrtext();
    EXPECT_NE(sqlca.sqlerrtext().find("does not exist"), std::string::npos) << sqlca.sqlerrtext();
  }
}

// Services that answer every message box with OK and keep what they were asked to show.
class RecordingServices final : public Services {
 public:
  std::vector<MessageBoxRequest> boxes;
  int messagebox(const MessageBoxRequest& request) override {
    boxes.push_back(request);
    return 1;
  }
  int browse_folder(const std::string&, std::string&) override { return 0; }
  void show_help(const std::string&, const std::string&) override {}
  void status_text(const std::string&) override {}
  void run_modal(Window&) override {}
};

TEST_F(PgServer, ARetrieveThatCannotReachTheServerTellsTheUser) {
  DoomedDatabase doomed;
  RecordingServices services;
  Runtime rt(services);
  rt.sqlca().attach(open(doomed.url()));
  rt.sqlca().connection()->execute_script("CREATE TABLE t (a integer); INSERT INTO t VALUES (1)");
  DataObjectDef def;
  def.name = "t_dw_doomed";
  ColumnDef a;
  a.name = "a";
  a.type = ColumnType::Long;
  def.columns.push_back(a);
  def.query.select = [](Dialect) { return std::string("SELECT a FROM t"); };
  DataObjectRegistry::instance().add(std::move(def));
  DataWindowControl list(rt, ObjectKind::DataStore, "datastore", "ds_1", 1);
  ASSERT_TRUE(list.set_dataobject("t_dw_doomed"));
  list.dw().settransobject(&rt.sqlca());
  ASSERT_EQ(list.dw().retrieve(), 1);

  // A statement the server refuses is the script's business (it sees -1): no box.
  list.dw().modify("DataWindow.Table.Select='SELECT nope FROM t'");
  EXPECT_EQ(list.dw().retrieve(), -1);
  EXPECT_TRUE(services.boxes.empty());

  list.dw().modify("DataWindow.Table.Select='SELECT a FROM t'");
  doomed.drop();
  EXPECT_EQ(list.dw().retrieve(), -1);
  ASSERT_EQ(services.boxes.size(), 1u);
  EXPECT_EQ(services.boxes[0].title, "错误");
  EXPECT_EQ(services.boxes[0].icon, Icon::StopSign);
  EXPECT_EQ(services.boxes[0].text, rt.sqlca().sqlerrtext());
  EXPECT_NE(services.boxes[0].text.find("cannot be made again"), std::string::npos) << services.boxes[0].text;
}

// Sets TZ for one scope (and the C library's idea of local time with it).
class ScopedTz {
 public:
  explicit ScopedTz(const char* tz) {
    if (const char* old = std::getenv("TZ")) old_ = old;
    setenv("TZ", tz, 1);
    tzset();
  }
  ~ScopedTz() {
    if (old_)
      setenv("TZ", old_->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  std::optional<std::string> old_;
};

TEST_F(PgServer, TheSessionKeepsTheDesksDateAndTimeZone) {
  struct Case {
    const char* tz;
    const char* shown;  // SHOW TimeZone; "" = any
  };
  const Case cases[] = {
      {"Asia/Shanghai", "Asia/Shanghai"},
      {":/usr/share/zoneinfo/Pacific/Kiritimati", "Pacific/Kiritimati"},
      {"Nowhere/Special", ""},  // unknown to the server: the desk's current offset instead
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tz);
    ScopedTz tz(c.tz);
    auto conn = PgConnection::open_url(db_->location());
    if (*c.shown) {
      EXPECT_EQ(conn->select_one("SHOW TimeZone")->at(0).to_text(), c.shown);
    }
    EXPECT_EQ(conn->select_one("SELECT current_date")->at(0).to_text(), Date::today().to_string());
  }
}

}  // namespace
}  // namespace qf::rt::db
