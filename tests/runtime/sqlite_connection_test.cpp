// Tests of the connection interface on both backends (runtime/db/connection.h) and of the
// transaction object, against real databases: a SQLite file in a temporary directory and a schema
// on the PostgreSQL test server. SQLite specifics (storage classes, typeof, opening files, the
// synchronous setting of bulk loads) are tested on SQLite alone at the end.
#include "runtime/db/sqlite_connection.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/db/connection.h"
#include "runtime/transaction.h"
#include "tests/support/engines.h"

namespace qf::rt::db {
namespace {

namespace fs = std::filesystem;
using test::Engine;
using test::TestDatabase;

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

// The message of the DbError that fn throws; "" when it throws none.
template <class Fn>
std::string error_of(Fn&& fn) {
  try {
    fn();
  } catch (const DbError& e) {
    return e.what();
  }
  return {};
}

class ConnectionTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    db_ = std::make_unique<TestDatabase>(engine());
    conn_ = db_->open();
  }
  int64_t count(const std::string& table) {
    return conn_->select_one("SELECT count(*) FROM " + table)->at(0).as_long();
  }
  std::vector<std::string> tokens(const std::string& sql, std::span<const Value> params = {}) {
    TokenSink sink;
    conn_->query(sql, sink, params);
    return sink.tokens;
  }

  std::unique_ptr<TestDatabase> db_;
  std::unique_ptr<Connection> conn_;
};

TEST_P(ConnectionTest, QueryStreamsCellsByColumnType) {
  conn_->execute_script(
      "CREATE TABLE t (k integer, i bigint, r double precision, s varchar(10), n text);"
      "INSERT INTO t VALUES (1, 42, 2.5, '王五  ', NULL);"
      "INSERT INTO t VALUES (2, -9007199254740993, 0.0, '', 'x');");
  TokenSink sink;
  conn_->query("SELECT i, r, s, n AS renamed FROM t ORDER BY k", sink);
  EXPECT_EQ(sink.names, (std::vector<std::string>{"i", "r", "s", "renamed"}));
  // Text keeps its trailing blanks on both engines (varchar, never blank-padded char).
  EXPECT_EQ(sink.tokens, (std::vector<std::string>{"L:42", "D:2.500000", "T:王五  ", "N", "|", "L:-9007199254740993",
                                                   "D:0.000000", "T:", "T:x", "|"}));
  // An empty result still announces its columns, so a DataWindow learns the shape.
  TokenSink empty;
  conn_->query("SELECT i FROM t WHERE 1 = 0", empty);
  EXPECT_EQ(empty.columns_calls, 1);
  EXPECT_EQ(empty.names, (std::vector<std::string>{"i"}));
  EXPECT_TRUE(empty.tokens.empty());
}

TEST_P(ConnectionTest, ParametersFillTypedColumnsAndStayData) {
  conn_->execute_script(
      "CREATE TABLE v (k integer, s varchar(40), i bigint, r double precision, m numeric(12,2), d date)");
  struct Case {
    const char* column;
    Value param;
    const char* text;  // read back with select_one, as text
  };
  const std::vector<Case> cases = {
      {"s", Value("O'Brien 李"), "O'Brien 李"},
      {"s", Value(), ""},
      {"i", Value(int64_t{9007199254740993}), "9007199254740993"},
      {"r", Value(-0.25), "-0.25"},
      {"m", Value(Decimal{1250, 2}), "12.5"},
      {"m", Value("7.05"), "7.05"},  // text into a numeric column, as a literal would go
      {"d", Value(Date::from_ymd(1987, 3, 9)), "1987-03-09"},
      {"d", Value("2024-02-29"), "2024-02-29"},
      {"i", Value(true), "1"},
  };
  int k = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.column) + " " + c.text);
    const Value params[] = {Value(++k), c.param};
    ASSERT_EQ(conn_->execute(std::string("INSERT INTO v (k, ") + c.column + ") VALUES (?, ?)", params), 1);
    const Value key[] = {Value(k)};
    auto row = conn_->select_one(std::string("SELECT ") + c.column + " FROM v WHERE k = ?", key);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->at(0).to_text(), c.text);
    EXPECT_EQ(row->at(0).is_null(), c.param.is_null());
  }
  // Bound text is data, never SQL: the quote does not end the literal.
  const Value name[] = {Value("x'); DROP TABLE v; --")};
  EXPECT_EQ(conn_->execute("INSERT INTO v (s) VALUES (?)", name), 1);
  EXPECT_EQ(count("v"), static_cast<int64_t>(cases.size()) + 1);
}

TEST_P(ConnectionTest, ExecuteCountsChangedRowsOnly) {
  EXPECT_EQ(conn_->execute("CREATE TABLE t (a integer)"), 0);
  EXPECT_EQ(conn_->execute("INSERT INTO t VALUES (1), (2), (3)"), 3);
  const Value two[] = {Value(2)};
  EXPECT_EQ(conn_->execute("UPDATE t SET a = a + 10 WHERE a >= ?", two), 2);
  // DDL after a change must not report the previous statement's count.
  EXPECT_EQ(conn_->execute("CREATE INDEX ix ON t (a)"), 0);
  EXPECT_EQ(conn_->execute("DELETE FROM t WHERE a > 100"), 0);
  EXPECT_EQ(conn_->execute("SELECT a FROM t"), 0);  // rows read are not rows changed
}

TEST_P(ConnectionTest, SelectOneGivesFirstRowOrNothing) {
  conn_->execute_script("CREATE TABLE t (a integer, b text); INSERT INTO t VALUES (1, 'one'), (2, NULL);");
  auto row = conn_->select_one("SELECT a, b FROM t ORDER BY a DESC");
  ASSERT_TRUE(row);
  ASSERT_EQ(row->size(), 2u);
  EXPECT_EQ(row->at(0).as_long(), 2);
  EXPECT_TRUE(row->at(1).is_null());
  EXPECT_FALSE(conn_->select_one("SELECT a FROM t WHERE a > 5"));
}

TEST_P(ConnectionTest, RollbackUndoesAndCommitPersists) {
  conn_->execute_script("CREATE TABLE t (a integer)");
  EXPECT_FALSE(conn_->in_transaction());
  conn_->begin();
  EXPECT_TRUE(conn_->in_transaction());
  EXPECT_THROW(conn_->begin(), DbError);  // no nesting
  conn_->execute("INSERT INTO t VALUES (1)");
  EXPECT_EQ(count("t"), 1);  // visible inside the transaction
  conn_->rollback();
  EXPECT_FALSE(conn_->in_transaction());
  EXPECT_EQ(count("t"), 0);

  conn_->begin();
  conn_->execute("INSERT INTO t VALUES (2)");
  conn_->commit();
  conn_.reset();
  auto reopened = db_->open();
  EXPECT_EQ(reopened->select_one("SELECT a FROM t")->at(0).as_long(), 2);
}

TEST_P(ConnectionTest, ErrorsCarryTheDatabaseMessage) {
  struct Case {
    const char* sql;
    const char* sqlite_part;
    const char* pg_part;
  };
  const std::vector<Case> cases = {
      {"SELECT * FROM nope", "no such table: nope", "relation \"nope\" does not exist"},
      {"SELEC 1", "syntax error", "syntax error at or near \"SELEC\""},
      {"SELECT 1; SELECT 2", "More than one SQL statement", "cannot insert multiple commands"},
      {"", "Empty SQL statement", "Empty SQL statement"},
      {"SELECT ?", "takes 1 parameters but 0 were given",
       "supplies 0 parameters, but prepared statement \"\" requires 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    const std::string message = error_of([&] { tokens(c.sql); });
    EXPECT_NE(message.find(on_sqlite() ? c.sqlite_part : c.pg_part), std::string::npos) << message;
  }
  EXPECT_THROW(conn_->execute_script("CREATE TABLE t (a integer); CREATE TABLE t (a integer);"), DbError);
  EXPECT_THROW(conn_->commit(), DbError);  // no transaction open
  EXPECT_THROW(conn_->rollback(), DbError);
  conn_->execute_script("CREATE TABLE u (a integer PRIMARY KEY)");
  conn_->execute("INSERT INTO u VALUES (1)");
  const std::string duplicate = error_of([&] { conn_->execute("INSERT INTO u VALUES (1)"); });
  EXPECT_NE(duplicate.find(on_sqlite() ? "UNIQUE constraint failed" : "duplicate key value violates unique constraint"),
            std::string::npos)
      << duplicate;
  // The connection stays usable after each failure.
  EXPECT_EQ(count("u"), 1);
}

TEST_P(ConnectionTest, TextComparisonRulesOfEachEngine) {
  conn_->execute_script("CREATE TABLE n (name varchar(20))");
  auto loader = conn_->bulk_load("n", {"name"});
  for (const char* name : {"王秀英", "Smith", "b", "张伟", "李明", "B", "a"}) {
    const Value row[] = {Value(name)};
    loader->add_row(row);
  }
  loader->finish();
  // ORDER BY on text: code point order on both (PostgreSQL databases are created C.UTF-8), so
  // capitals before small letters and 张 (U+5F20) before 李 (U+674E) before 王 (U+738B). Lists
  // that need Chinese order sort in the DataWindow, which collates the same on both.
  EXPECT_EQ(tokens("SELECT name FROM n ORDER BY name"),
            (std::vector<std::string>{"T:B", "|", "T:Smith", "|", "T:a", "|", "T:b", "|", "T:张伟", "|", "T:李明", "|",
                                      "T:王秀英", "|"}));
  // LIKE: SQLite ignores the case of ASCII letters, PostgreSQL does not. We keep each engine's
  // own rule (the searched names are Chinese, which have no case).
  EXPECT_EQ(tokens("SELECT count(*) FROM n WHERE name LIKE '%smith%'"),
            (std::vector<std::string>{on_sqlite() ? "L:1" : "L:0", "|"}));
  EXPECT_EQ(tokens("SELECT count(*) FROM n WHERE name LIKE '%秀%'"), (std::vector<std::string>{"L:1", "|"}));
}

TEST_P(ConnectionTest, BulkLoadCommitsOnFinishOnly) {
  conn_->execute_script("CREATE TABLE t (a integer, b text, d date); CREATE TABLE u (a integer, b text)");
  // Text that a line-based load format must escape comes back unchanged.
  const std::vector<std::string> awkward = {"tab\there", "two\nlines", "cr\rhere", "back\\slash",
                                            "\\N",       "\\.",        "",         "王"};
  {
    auto loader = conn_->bulk_load("t", {"a", "b", "d"});
    auto other = conn_->bulk_load("u", {"a", "b"});  // two loads side by side on one connection
    EXPECT_TRUE(conn_->in_transaction());
    for (int i = 0; i < 60000; ++i) {
      const Value row[] = {Value(i), i % 2 ? Value(awkward[static_cast<size_t>(i / 2) % awkward.size()]) : Value(),
                           Value(Date::from_ymd(2000, 1, 1 + i % 28))};
      loader->add_row(row);
      const Value small[] = {Value(i), Value(std::string(100, 'x'))};
      other->add_row(small);
    }
    const Value short_row[] = {Value(1)};
    EXPECT_THROW(loader->add_row(short_row), DbError);
    other->finish();
    loader->finish();
  }
  EXPECT_FALSE(conn_->in_transaction());
  EXPECT_EQ(count("t"), 60000);
  EXPECT_EQ(count("u"), 60000);
  EXPECT_EQ(conn_->select_one("SELECT count(b), max(d) FROM t")->at(1).to_text(), "2000-01-28");
  EXPECT_EQ(count("t WHERE b IS NULL"), 30000);
  for (size_t k = 0; k < awkward.size(); ++k) {
    SCOPED_TRACE(awkward[k]);
    const Value key[] = {Value(static_cast<int64_t>(2 * k + 1))};
    const Value b = conn_->select_one("SELECT b FROM t WHERE a = ?", key)->at(0);
    EXPECT_FALSE(b.is_null());
    EXPECT_EQ(b.to_text(), awkward[k]);
  }

  // Dropped without finish: the load is undone.
  {
    auto loader = conn_->bulk_load("t", {"a"});
    const Value row[] = {Value(5)};
    loader->add_row(row);
  }
  EXPECT_FALSE(conn_->in_transaction());
  EXPECT_EQ(count("t"), 60000);

  // Inside the caller's transaction the loader neither commits nor ends it.
  conn_->begin();
  {
    auto loader = conn_->bulk_load("t", {"a"});
    const Value row[] = {Value(6)};
    loader->add_row(row);
    loader->finish();
  }
  EXPECT_TRUE(conn_->in_transaction());
  EXPECT_EQ(count("t"), 60001);
  conn_->rollback();
  EXPECT_EQ(count("t"), 60000);

  EXPECT_THROW(conn_->bulk_load("no_such_table", {"a"}), DbError);
  EXPECT_THROW(conn_->bulk_load("t", {"no_such_column"}), DbError);
  EXPECT_FALSE(conn_->in_transaction());
}

TEST_P(ConnectionTest, TransactionObjectReportsEachOperation) {
  Transaction sqlca(db_->open());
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
  EXPECT_NE(sqlca.sqlerrtext().find("missing"), std::string::npos) << sqlca.sqlerrtext();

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

  // A unit in which a statement failed: PostgreSQL has already rolled it back, SQLite kept the
  // statements that succeeded. Either way commit does not claim what did not happen.
  sqlca.ensure_begun();
  sqlca.connection()->execute("INSERT INTO t VALUES (3)");
  EXPECT_FALSE(sqlca.select_one("SELECT a FROM missing"));
  const int committed = sqlca.commit();
  EXPECT_EQ(committed, on_sqlite() ? 0 : -1) << sqlca.sqlerrtext();
  EXPECT_EQ(sqlca.select_one("SELECT count(*) FROM t")->at(0).as_long(), on_sqlite() ? 2 : 1);
  EXPECT_FALSE(sqlca.connection()->in_transaction());

  Transaction none;
  EXPECT_EQ(none.commit(), -1);
  EXPECT_EQ(none.sqlcode(), -1);
  EXPECT_FALSE(none.sqlerrtext().empty());
  EXPECT_FALSE(none.select_one("SELECT 1"));
  EXPECT_EQ(none.sqlcode(), -1);
}

QF_ON_BOTH_ENGINES(ConnectionTest);

// ------------------------------------------------------------------------------------------------
// SQLite alone

class SqliteTest : public ::testing::Test {
 protected:
  TestDatabase db_{Engine::SQLite};
  std::unique_ptr<Connection> conn_ = db_.open();
};

TEST_F(SqliteTest, CellsFollowTheStorageClassNotTheDeclaredType) {
  conn_->execute_script(
      "CREATE TABLE t (k integer, i integer, b blob, u);"
      "INSERT INTO t VALUES (1, '42', x'414243', 2.5), (2, 'abc', NULL, 7);");
  TokenSink sink;
  conn_->query("SELECT i, b, u FROM t ORDER BY k", sink);
  EXPECT_EQ(sink.tokens, (std::vector<std::string>{"L:42", "T:ABC", "D:2.500000", "|", "T:abc", "N", "L:7", "|"}));
}

TEST_F(SqliteTest, BindsEveryValueTypeAsItsStorageClass) {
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
}

TEST_F(SqliteTest, BulkLoadRestoresTheSynchronousSetting) {
  conn_->execute_script("CREATE TABLE t (a integer)");
  auto loader = conn_->bulk_load("t", {"a"});
  EXPECT_EQ(conn_->select_one("PRAGMA synchronous")->at(0).as_long(), 0);  // off during the load
  loader->finish();
  EXPECT_EQ(conn_->select_one("PRAGMA synchronous")->at(0).as_long(), 1);  // NORMAL again
}

TEST(SqliteOpen, UnopenableLocationsNameThePath) {
  TestDatabase db(Engine::SQLite);
  const fs::path dir = fs::path(db.location()).parent_path();
  const std::string not_db = (dir / "notes.db").string();
  std::ofstream(not_db) << "These are notes, not a database. These are notes, not a database.\n";
  fs::create_directories(dir / "folder.db");
  struct Case {
    std::string path;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {(dir / "folder.db").string(), "directory"},
      {(dir / "missing/sub/x.db").string(), "unable to open"},
      {not_db, "not a database"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const std::string message = error_of([&] { open(c.path); });
    EXPECT_NE(message.find(c.path), std::string::npos) << message;
    EXPECT_NE(message.find(c.reason), std::string::npos) << message;
  }
  EXPECT_THROW(open(""), DbError);
}

}  // namespace
}  // namespace qf::rt::db
