// bench_person_picker_pg: the person picker over a PostgreSQL server, each figure next to the least
// the same work can cost through libpq.
//
//   open/...       w_selectperson opened headless as `quarnfield run --db URL w_selectperson --parm
//                  "TEXT,personno,personname"` opens it, up to the moment it waits for the user
//                  (connection, runtime, host, module, create and open scripts, the streamed retrieve).
//   raw_fetch/...  limit: the same final SELECT through libpq on a new connection, the whole result
//                  received at once (PQexec: the least work per row, at the price of holding every
//                  row twice, in the PGresult and in the copy), every cell copied into one arena
//                  plus end offsets per column.
//   like/...       the name condition alone, count(*) of "PersonName Like '%TEXT%'" over the person
//                  table: through the trigram index (index), and with index scans switched off (scan).
//
// The server: QF_BENCH_PG_URL, else the URL in the file QF_BENCH_PG_URL_FILE (as written by
// scripts/pg_test_server.sh start FILE). Each size lives in a schema of its own (qf_bench_<N>),
// seeded on first use and kept while the server lives. Sizes come from QF_BENCH_SIZES (default
// 10k, 100k, 1M).
#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_main.h"
#include "bench/open_dialog.h"
#include "host/demo_data.h"
#include "runtime/db/connection.h"

#ifndef QF_BENCH_MODULE
#error "QF_BENCH_MODULE must name the dialog module"
#endif

namespace {

using namespace qf;

// "王" finds about a tenth of all persons, "" everybody, "张伟国" (three characters, long enough
// for trigrams) a handful at every size.
constexpr bench::Search kSearches[] = {{"wang", "王"}, {"all", ""}, {"zhangweiguo", "张伟国"}};

// ------------------------------------------------------------------------------------------------
// The server and the demo schemas

std::string server_url() {
  if (const char* url = std::getenv("QF_BENCH_PG_URL"); url && *url) return url;
  if (const char* file = std::getenv("QF_BENCH_PG_URL_FILE"); file && *file) {
    std::ifstream in(file);
    std::string url;
    if (std::getline(in, url) && !url.empty()) return url;
  }
  throw std::runtime_error(
      "no PostgreSQL server: set QF_BENCH_PG_URL, or QF_BENCH_PG_URL_FILE after scripts/pg_test_server.sh start FILE");
}

// The demo schema first, then where pg_trgm may live: extensions on a server of
// scripts/pg_test_server.sh, public where create_schema (or an administrator) put it.
std::string with_search_path(const std::string& url, const std::string& schema) {
  return url + (url.find('?') == std::string::npos ? "?" : "&") + "options=-csearch_path%3D" + schema +
         "%2Cextensions%2Cpublic";
}

// The location of a demo schema with that many persons; seeds it on first use. The seed goes into
// a schema of another name, renamed when complete, so an interrupted seed is never taken for one.
std::string demo_schema(int64_t persons) {
  static std::map<int64_t, std::string> known;
  if (auto it = known.find(persons); it != known.end()) return it->second;
  const std::string url = server_url();
  const std::string name = "qf_bench_" + std::to_string(persons);
  auto admin = rt::db::open(url);
  // Installed before any demo schema exists, so that it never lands in (and goes with) one of them.
  admin->execute_script("CREATE EXTENSION IF NOT EXISTS pg_trgm");
  const rt::Value schema[] = {rt::Value(name)};
  if (!admin->select_one("SELECT 1 FROM pg_namespace WHERE nspname = ?", schema)) {
    const std::string partial = name + "_seeding";
    admin->execute_script("DROP SCHEMA IF EXISTS " + partial + " CASCADE; CREATE SCHEMA " + partial);
    std::cerr << "bench: seeding " << persons << " persons into schema " << name << " ..." << std::endl;
    const auto start = std::chrono::steady_clock::now();
    auto conn = rt::db::open(with_search_path(url, partial));
    host::init_database(*conn, persons);
    conn.reset();
    admin->execute_script("ALTER SCHEMA " + partial + " RENAME TO " + name);
    std::cerr << "bench: seeded in " << std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()
              << " s" << std::endl;
  }
  return known[persons] = with_search_path(url, name);
}

// The picker, opened the way `quarnfield run` opens it, and its final SELECT per size and search text.
const bench::Dialog kPicker{QF_BENCH_MODULE, "w_selectperson", "personno,personname"};
bench::FinalSelects g_selects{kPicker};

// ------------------------------------------------------------------------------------------------
// The limit: libpq alone

struct CopiedColumn {
  std::string arena;
  std::vector<uint32_t> ends;
};

class Pg {
 public:
  explicit Pg(const std::string& url) : conn_(PQconnectdb(url.c_str())) {
    if (PQstatus(conn_) != CONNECTION_OK) throw std::runtime_error(PQerrorMessage(conn_));
  }
  ~Pg() { PQfinish(conn_); }
  Pg(const Pg&) = delete;
  Pg& operator=(const Pg&) = delete;
  //! Runs a statement that must succeed; the result is the caller's to clear.
  PGresult* run(const std::string& sql, ExecStatusType expected) {
    PGresult* r = PQexec(conn_, sql.c_str());
    if (PQresultStatus(r) != expected) {
      std::string message = PQresultErrorMessage(r);
      PQclear(r);
      throw std::runtime_error(message);
    }
    return r;
  }
  void command(const std::string& sql) { PQclear(run(sql, PGRES_COMMAND_OK)); }

 private:
  PGconn* conn_;
};

int64_t fetch_into(Pg& pg, const std::string& sql, std::vector<CopiedColumn>& columns) {
  pg.command("SET DateStyle = 'ISO, YMD'");
  PGresult* r = pg.run(sql, PGRES_TUPLES_OK);
  const int n = PQntuples(r), width = PQnfields(r);
  columns.resize(static_cast<size_t>(width));
  for (int row = 0; row < n; ++row)
    for (int c = 0; c < width; ++c) {
      CopiedColumn& col = columns[static_cast<size_t>(c)];
      if (!PQgetisnull(r, row, c)) col.arena.append(PQgetvalue(r, row, c), static_cast<size_t>(PQgetlength(r, row, c)));
      col.ends.push_back(static_cast<uint32_t>(col.arena.size()));
    }
  PQclear(r);
  return n;
}

// ------------------------------------------------------------------------------------------------
// Benchmarks

void BM_Open(benchmark::State& state, int64_t persons, bench::Search search) {
  bench::guarded(state, [&] {
    const std::string db = demo_schema(persons);
    int64_t rows = 0;
    for (auto _ : state) {
      auto picker = bench::open_until_wait(state, kPicker, db, search.text);
      rows = picker->rows();
      picker.reset();
      state.ResumeTiming();
    }
    state.counters["rows"] = static_cast<double>(rows);
  });
}

void BM_RawFetch(benchmark::State& state, int64_t persons, bench::Search search) {
  bench::guarded(state, [&] {
    const std::string db = demo_schema(persons);
    const bench::FinalSelect& select = g_selects.get(persons, db, search.text);
    int64_t rows = 0;
    for (auto _ : state) {
      auto pg = std::make_unique<Pg>(db);
      auto columns = std::make_unique<std::vector<CopiedColumn>>();
      rows = fetch_into(*pg, select.sql, *columns);
      benchmark::DoNotOptimize(columns->data());
      state.PauseTiming();
      columns.reset();
      pg.reset();
      state.ResumeTiming();
    }
    if (rows != select.rows)
      return state.SkipWithError(
          ("raw fetch found " + std::to_string(rows) + " rows, the picker " + std::to_string(select.rows)).c_str());
    state.counters["rows"] = static_cast<double>(rows);
  });
}

void BM_Like(benchmark::State& state, int64_t persons, bench::Search search, bool indexed) {
  bench::guarded(state, [&] {
    Pg pg(demo_schema(persons));
    pg.command(indexed ? "SET enable_seqscan = off" : "SET enable_bitmapscan = off");
    if (!indexed) pg.command("SET enable_indexscan = off");
    const std::string sql =
        std::string("SELECT count(*) FROM tc_ge_personinfo WHERE PersonName Like '%") + search.text + "%'";
    int64_t rows = 0;
    for (auto _ : state) {
      PGresult* r = pg.run(sql, PGRES_TUPLES_OK);
      rows = std::strtoll(PQgetvalue(r, 0, 0), nullptr, 10);
      PQclear(r);
    }
    state.counters["rows"] = static_cast<double>(rows);
  });
}

void register_all(const std::vector<int64_t>& sizes) {
  for (int64_t n : sizes) {
    const std::string p = "/persons:" + std::to_string(n);
    const bool large = n >= 1000000;
    auto tune = [large](benchmark::internal::Benchmark* b) {
      b->Unit(benchmark::kMillisecond)->UseRealTime();
      if (large) b->Iterations(3);
    };
    for (const bench::Search& s : kSearches) {
      tune(benchmark::RegisterBenchmark(("open" + p + "/search:" + s.label).c_str(), BM_Open, n, s));
      tune(benchmark::RegisterBenchmark(("raw_fetch" + p + "/search:" + s.label).c_str(), BM_RawFetch, n, s));
    }
    for (const bench::Search& s : {kSearches[0], kSearches[2]}) {
      tune(benchmark::RegisterBenchmark(("like" + p + "/search:" + s.label + "/index").c_str(), BM_Like, n, s, true));
      tune(benchmark::RegisterBenchmark(("like" + p + "/search:" + s.label + "/scan").c_str(), BM_Like, n, s, false));
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  return qf::bench::run_benchmarks(argc, argv, "bench_person_picker_pg", register_all);
}
