// Tests of the SQLite backend (runtime/db/sqlite_connection.h, open.cpp), its SQL functions and the
// transaction object, against real database files in a temporary directory.
#include "runtime/db/sqlite_connection.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "runtime/db/connection.h"
#include "runtime/transaction.h"

namespace qf::rt::db {
namespace {

namespace fs = std::filesystem;

class TempDir {
 public:
  TempDir() {
    std::random_device rd;
    path_ = fs::temp_directory_path() / ("qf-sqlite-" + std::to_string(rd()) + std::to_string(rd()));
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

// Records every sink call as a short token, so a whole result compares as one list:
// "L:<n>" long, "D:<x>" double, "T:<text>" text, "N" null, "|" end of row.
class TokenSink final : public RowSink {
 public:
  std::vector<std::string> names;
  std::vector<std::string> tokens;
  int columns_calls = 0;

  void columns(const std::vector<std::string>& n) override {
    names = n;
    ++columns_calls;
  }
  void cell_null(int) override { tokens.push_back("N"); }
  void cell_text(int, std::string_view t) override { tokens.push_back("T:" + std::string(t)); }
  void cell_long(int, int64_t v) override { tokens.push_back("L:" + std::to_string(v)); }
  void cell_double(int, double v) override { tokens.push_back("D:" + std::to_string(v)); }
  void end_row() override { tokens.push_back("|"); }
};

class SqliteTest : public ::testing::Test {
 protected:
  void SetUp() override { conn_ = open(dir_.file("test.db")); }
  int64_t count(const std::string& table) {
    auto row = conn_->select_one("SELECT count(*) FROM " + table);
    return row->at(0).as_long();
  }

  TempDir dir_;
  std::unique_ptr<Connection> conn_;
};

TEST_F(SqliteTest, QueryStreamsCellsByStorageClass) {
  conn_->execute_script(
      "CREATE TABLE t (i integer, r real, s varchar(10), b blob, n text);"
      "INSERT INTO t VALUES (42, 2.5, '王五', x'414243', NULL);"
      "INSERT INTO t VALUES (-9007199254740993, 0.0, '', NULL, 'x');");
  TokenSink sink;
  conn_->query("SELECT i, r, s, b, n AS renamed FROM t ORDER BY rowid", sink);
  EXPECT_EQ(sink.names, (std::vector<std::string>{"i", "r", "s", "b", "renamed"}));
  EXPECT_EQ(sink.tokens, (std::vector<std::string>{"L:42", "D:2.500000", "T:王五", "T:ABC", "N", "|",
                                                   "L:-9007199254740993", "D:0.000000", "T:", "N", "T:x", "|"}));
  // An empty result still announces its columns, so a DataWindow learns the shape.
  TokenSink empty;
  conn_->query("SELECT i FROM t WHERE 0", empty);
  EXPECT_EQ(empty.columns_calls, 1);
  EXPECT_EQ(empty.names, (std::vector<std::string>{"i"}));
  EXPECT_TRUE(empty.tokens.empty());
}

TEST_F(SqliteTest, BindsEveryValueType) {
  struct Case {
    Value param;
    const char* type;  // typeof() of the bound parameter
    const char* token;
  };
  const std::vector<Case> cases = {
      {Value(), "null", "N"},
      {Value("O'Brien 李"), "text", "T:O'Brien 李"},
      {Value(int64_t{9007199254740993}), "integer", "L:9007199254740993"},
      {Value(-0.25), "real", "D:-0.250000"},
      {Value(Decimal{1250, 2}), "real", "D:12.500000"},
      {Value(Decimal{7, 0}), "integer", "L:7"},
      {Value(Date::from_ymd(1987, 3, 9)), "text", "T:1987-03-09"},
      {Value(true), "integer", "L:1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.token);
    TokenSink sink;
    const Value params[] = {c.param};
    conn_->query("SELECT ?1, typeof(?1)", sink, params);
    EXPECT_EQ(sink.tokens, (std::vector<std::string>{c.token, std::string("T:") + c.type, "|"}));
  }
  // Bound text is data, never SQL: the quote does not end the literal.
  conn_->execute_script("CREATE TABLE p (name text)");
  const Value name[] = {Value("x'); DROP TABLE p; --")};
  EXPECT_EQ(conn_->execute("INSERT INTO p VALUES (?)", name), 1);
  EXPECT_EQ(conn_->select_one("SELECT name FROM p")->at(0).str(), "x'); DROP TABLE p; --");
}

TEST_F(SqliteTest, ExecuteCountsChangedRowsOnly) {
  EXPECT_EQ(conn_->execute("CREATE TABLE t (a integer)"), 0);
  EXPECT_EQ(conn_->execute("INSERT INTO t VALUES (1), (2), (3)"), 3);
  const Value two[] = {Value(2)};
  EXPECT_EQ(conn_->execute("UPDATE t SET a = a + 10 WHERE a >= ?", two), 2);
  // DDL after a change must not report the previous statement's count.
  EXPECT_EQ(conn_->execute("CREATE INDEX ix ON t (a)"), 0);
  EXPECT_EQ(conn_->execute("DELETE FROM t WHERE a > 100"), 0);
}

TEST_F(SqliteTest, SelectOneGivesFirstRowOrNothing) {
  conn_->execute_script("CREATE TABLE t (a integer, b text); INSERT INTO t VALUES (1, 'one'), (2, NULL);");
  auto row = conn_->select_one("SELECT a, b FROM t ORDER BY a DESC");
  ASSERT_TRUE(row);
  ASSERT_EQ(row->size(), 2u);
  EXPECT_EQ(row->at(0).as_long(), 2);
  EXPECT_TRUE(row->at(1).is_null());
  EXPECT_FALSE(conn_->select_one("SELECT a FROM t WHERE a > 5"));
}

TEST_F(SqliteTest, RollbackUndoesAndCommitPersists) {
  conn_->execute_script("CREATE TABLE t (a integer)");
  EXPECT_FALSE(conn_->in_transaction());
  conn_->begin();
  EXPECT_TRUE(conn_->in_transaction());
  conn_->execute("INSERT INTO t VALUES (1)");
  EXPECT_EQ(count("t"), 1);  // visible inside the transaction
  conn_->rollback();
  EXPECT_FALSE(conn_->in_transaction());
  EXPECT_EQ(count("t"), 0);

  conn_->begin();
  conn_->execute("INSERT INTO t VALUES (2)");
  conn_->commit();
  conn_.reset();
  auto reopened = open(dir_.file("test.db"));
  EXPECT_EQ(reopened->select_one("SELECT a FROM t")->at(0).as_long(), 2);
}

TEST_F(SqliteTest, ErrorsCarryTheDatabaseMessage) {
  struct Case {
    const char* sql;
    const char* message_part;
  };
  const std::vector<Case> cases = {
      {"SELECT * FROM nope", "no such table: nope"},
      {"SELEC 1", "syntax error"},
      {"SELECT 1; SELECT 2", "More than one SQL statement"},
      {"", "Empty SQL statement"},
      {"SELECT ?", "takes 1 parameters but 0 were given"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    TokenSink sink;
    try {
      conn_->query(c.sql, sink);
      ADD_FAILURE() << "no DbError";
    } catch (const DbError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message_part), std::string::npos) << e.what();
    }
  }
  EXPECT_THROW(conn_->execute_script("CREATE TABLE t (a); CREATE TABLE t (a);"), DbError);
  EXPECT_THROW(conn_->commit(), DbError);  // no transaction open
  conn_->execute_script("CREATE TABLE u (a integer PRIMARY KEY)");
  conn_->execute("INSERT INTO u VALUES (1)");
  try {
    conn_->execute("INSERT INTO u VALUES (1)");
    ADD_FAILURE() << "no DbError";
  } catch (const DbError& e) {
    EXPECT_NE(std::string(e.what()).find("UNIQUE constraint failed"), std::string::npos) << e.what();
  }
}

TEST(SqliteOpen, UnopenableLocationsNameThePath) {
  TempDir dir;
  const std::string not_db = dir.file("notes.db");
  std::ofstream(not_db) << "These are notes, not a database. These are notes, not a database.\n";
  fs::create_directories(dir.file("folder.db"));
  struct Case {
    std::string path;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {dir.file("folder.db"), "directory"},
      {dir.file("missing/sub/x.db"), "unable to open"},
      {not_db, "not a database"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    try {
      open(c.path);
      ADD_FAILURE() << "opened";
    } catch (const DbError& e) {
      std::string what = e.what();
      EXPECT_NE(what.find(c.path), std::string::npos) << what;
      EXPECT_NE(what.find(c.reason), std::string::npos) << what;
    }
  }
  EXPECT_THROW(open(""), DbError);
}

TEST(SqliteOpen, PostgresUrlsAreRefusedForNow) {
  for (const char* url : {"postgresql://localhost/quarnfield", "postgres://u@h/db", "PostgreSQL://h/db"}) {
    SCOPED_TRACE(url);
    try {
      open(url);
      ADD_FAILURE() << "opened";
    } catch (const DbError& e) {
      EXPECT_STREQ(e.what(), "PostgreSQL is not available in this build yet");
    }
  }
}

TEST_F(SqliteTest, BulkLoadCommitsOnFinishOnly) {
  conn_->execute_script("CREATE TABLE t (a integer, b text, d date)");
  {
    auto loader = conn_->bulk_load("t", {"a", "b", "d"});
    EXPECT_TRUE(conn_->in_transaction());
    for (int i = 0; i < 1000; ++i) {
      const Value row[] = {Value(i), i % 2 ? Value("odd") : Value(), Value(Date::from_ymd(2000, 1, 1 + i % 28))};
      loader->add_row(row);
    }
    const Value short_row[] = {Value(1)};
    EXPECT_THROW(loader->add_row(short_row), DbError);
    loader->finish();
  }
  EXPECT_FALSE(conn_->in_transaction());
  EXPECT_EQ(count("t"), 1000);
  EXPECT_EQ(conn_->select_one("SELECT count(b), max(d) FROM t")->at(1).str(), "2000-01-28");
  EXPECT_EQ(conn_->select_one("PRAGMA synchronous")->at(0).as_long(), 1);  // NORMAL again after the load

  // Dropped without finish: the load is undone.
  {
    auto loader = conn_->bulk_load("t", {"a"});
    const Value row[] = {Value(5)};
    loader->add_row(row);
  }
  EXPECT_FALSE(conn_->in_transaction());
  EXPECT_EQ(count("t"), 1000);

  // Inside the caller's transaction the loader neither commits nor ends it.
  conn_->begin();
  {
    auto loader = conn_->bulk_load("t", {"a"});
    const Value row[] = {Value(6)};
    loader->add_row(row);
    loader->finish();
  }
  EXPECT_TRUE(conn_->in_transaction());
  conn_->rollback();
  EXPECT_EQ(count("t"), 1000);

  EXPECT_THROW(conn_->bulk_load("no_such_table", {"a"}), DbError);
  EXPECT_FALSE(conn_->in_transaction());
}

TEST_F(SqliteTest, PersonAgeInWholeYears) {
  struct Case {
    Value on, birth;
    const char* token;
  };
  const std::vector<Case> cases = {
      {Value("2024-06-30"), Value("1980-06-30"), "L:44"},            // birthday today
      {Value("2024-06-29"), Value("1980-06-30"), "L:43"},            // birthday tomorrow
      {Value("2024-01-01"), Value("1980-12-31"), "L:43"},            // year end
      {Value("2023-02-28"), Value("2000-02-29"), "L:22"},            // leap-day birthday not reached
      {Value("2023-03-01"), Value("2000-02-29"), "L:23"},            // ... reached
      {Value("2024-02-29"), Value("2000-02-29"), "L:24"},
      {Value("2024-06-30"), Value("2024-06-30"), "L:0"},
      {Value("2024-06-30 08:15:00"), Value("1990-07-01"), "L:33"},   // a timestamp's date part
      {Value("2024-06-30"), Value(), "N"},
      {Value(), Value("1980-06-30"), "N"},
      {Value("2024-06-30"), Value("1980-13-01"), "N"},               // not a date
      {Value("2023-06-30"), Value("2023-02-29"), "N"},
      {Value("2024-06-30"), Value("30.06.1980"), "N"},
      {Value("2024-06-30"), Value(int64_t{1980}), "N"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.on.to_text() + " / " + c.birth.to_text());
    TokenSink sink;
    const Value params[] = {c.on, c.birth};
    conn_->query("SELECT f_getpersonage(?1, ?2)", sink, params);
    EXPECT_EQ(sink.tokens, (std::vector<std::string>{c.token, "|"}));
  }
}

TEST_F(SqliteTest, TodayIsTheLocalDateAndFeedsTheAgeFunction) {
  const std::string before = Date::today().to_string();
  const std::string today = conn_->select_one("SELECT today()")->at(0).str();
  const std::string after = Date::today().to_string();
  EXPECT_TRUE(today == before || today == after) << today;
  conn_->execute_script(
      "CREATE TABLE person (birthdate date);"
      "INSERT INTO person VALUES (NULL), (date('now', 'localtime', '-30 years', '-1 day'));");
  TokenSink sink;
  conn_->query("SELECT f_getpersonage(today(), birthdate) as age FROM person ORDER BY birthdate", sink);
  EXPECT_EQ(sink.names, (std::vector<std::string>{"age"}));
  EXPECT_EQ(sink.tokens, (std::vector<std::string>{"N", "|", "L:30", "|"}));
}

TEST(TransactionTest, StatusOfEachOperation) {
  Transaction none;
  EXPECT_EQ(none.commit(), -1);
  EXPECT_EQ(none.sqlcode(), -1);
  EXPECT_FALSE(none.sqlerrtext().empty());
  EXPECT_FALSE(none.select_one("SELECT 1"));
  EXPECT_EQ(none.sqlcode(), -1);

  TempDir dir;
  Transaction sqlca(open(dir.file("t.db")));
  sqlca.connection()->execute_script("CREATE TABLE t (a integer)");
  EXPECT_EQ(sqlca.commit(), 0);  // nothing open: still success
  EXPECT_EQ(sqlca.rollback(), 0);

  auto row = sqlca.select_one("SELECT 7");
  ASSERT_TRUE(row);
  EXPECT_EQ(row->at(0).as_long(), 7);
  EXPECT_EQ(sqlca.sqlcode(), 0);
  EXPECT_FALSE(sqlca.select_one("SELECT a FROM t"));
  EXPECT_EQ(sqlca.sqlcode(), 100);
  EXPECT_FALSE(sqlca.select_one("SELECT a FROM missing"));
  EXPECT_EQ(sqlca.sqlcode(), -1);
  EXPECT_NE(sqlca.sqlerrtext().find("no such table: missing"), std::string::npos) << sqlca.sqlerrtext();

  // ensure_begun opens one unit; a second call keeps it; rollback ends it and undoes the insert.
  sqlca.ensure_begun();
  EXPECT_EQ(sqlca.sqlcode(), 0);
  sqlca.connection()->execute("INSERT INTO t VALUES (1)");
  sqlca.ensure_begun();
  EXPECT_TRUE(sqlca.connection()->in_transaction());
  EXPECT_EQ(sqlca.rollback(), 0);
  EXPECT_FALSE(sqlca.connection()->in_transaction());
  EXPECT_EQ(sqlca.select_one("SELECT count(*) FROM t")->at(0).as_long(), 0);

  sqlca.ensure_begun();
  sqlca.connection()->execute("INSERT INTO t VALUES (2)");
  EXPECT_EQ(sqlca.commit(), 0);
  EXPECT_EQ(sqlca.select_one("SELECT count(*) FROM t")->at(0).as_long(), 1);
}

}  // namespace
}  // namespace qf::rt::db
