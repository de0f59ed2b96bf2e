// bench_person_picker: the person picker on demo databases of growing size, each figure next to the
// least the same work can cost.
//
//   open/...          w_selectperson opened headless as `quarnfield run --db DB w_selectperson
//                     --parm "TEXT,personno,personname"` opens it, up to the moment it waits for
//                     the user (runtime, connection, host, module, create and open scripts, retrieve).
//   raw_scan/...      limit: the same final SELECT through the SQLite C API on a connection opened
//                     the same way, every cell copied into one arena plus end offsets per column.
//   sort_first/...    header sort of all rows on a fresh retrieve (collation keys built on the way).
//   sort_repeat/...   header sort again, toggling ascending and descending (keys already built).
//   sort_limit_with_keys/...  limit for sort_first: ICU sort keys of the same names, then
//                     std::stable_sort of row indices over them.
//   sort_limit/...    limit for sort_repeat: the stable sort alone over precomputed keys.
//   memory/...        resident memory added by opening the picker over every person, against the
//                     size of the database file.
//
// Sizes come from QF_BENCH_SIZES (default 10k, 100k, 1M); databases are seeded on first use into
// QF_BENCH_DATA (default: the build's bench-data directory).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <numeric>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "bench/bench_main.h"
#include "bench/bench_support.h"
#include "bench/open_dialog.h"
#include "runtime/collation.h"
#include "runtime/datawindow.h"
#include "runtime/db/sqlite_connection.h"

#ifndef QF_BENCH_MODULE
#error "QF_BENCH_MODULE must name the dialog module"
#endif

namespace {

using namespace qf;

constexpr bench::Search kSearches[] = {{"wang", "王"}, {"all", ""}};

// The picker, opened the way `quarnfield run` opens it, and its final SELECT per database and search text.
const bench::Dialog kPicker{QF_BENCH_MODULE, "w_selectperson", "personno,personname"};
bench::FinalSelects g_selects{kPicker};

// ------------------------------------------------------------------------------------------------
// The limits

// Every cell of a result, copied: per column one arena and the end offset of each cell in it
// (integers and reals as their 8 bytes, text as its bytes, null as an empty cell).
struct CopiedColumn {
  std::string arena;
  std::vector<uint32_t> ends;
};
struct CopiedResult {
  std::vector<CopiedColumn> columns;
  int64_t rows = 0;
  int64_t bytes() const {
    int64_t n = 0;
    for (const CopiedColumn& c : columns) n += static_cast<int64_t>(c.arena.size() + c.ends.size() * sizeof(uint32_t));
    return n;
  }
};

void scan_into(sqlite3* db, const std::string& sql, CopiedResult& out) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &st, nullptr) != SQLITE_OK)
    throw std::runtime_error(sqlite3_errmsg(db));
  const int n = sqlite3_column_count(st);
  out.columns.resize(static_cast<size_t>(n));
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    for (int c = 0; c < n; ++c) {
      CopiedColumn& col = out.columns[static_cast<size_t>(c)];
      switch (sqlite3_column_type(st, c)) {
        case SQLITE_INTEGER: {
          const sqlite3_int64 v = sqlite3_column_int64(st, c);
          col.arena.append(reinterpret_cast<const char*>(&v), sizeof v);
          break;
        }
        case SQLITE_FLOAT: {
          const double v = sqlite3_column_double(st, c);
          col.arena.append(reinterpret_cast<const char*>(&v), sizeof v);
          break;
        }
        case SQLITE_NULL: break;
        default: {
          const char* p = static_cast<const char*>(sqlite3_column_blob(st, c));
          if (p) col.arena.append(p, static_cast<size_t>(sqlite3_column_bytes(st, c)));
        }
      }
      col.ends.push_back(static_cast<uint32_t>(col.arena.size()));
    }
    ++out.rows;
  }
  sqlite3_finalize(st);
  if (rc != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db));
}

// Sort keys of many texts in one arena, addressed by end offsets.
struct KeyArena {
  std::string bytes;
  std::vector<uint32_t> ends;

  void build(const std::vector<std::string>& texts) {
    bytes.clear();
    ends.clear();
    const rt::Collator& coll = rt::Collator::chinese();
    for (const std::string& t : texts) {
      bytes += coll.sort_key(t);
      ends.push_back(static_cast<uint32_t>(bytes.size()));
    }
  }
  std::string_view key(uint32_t i) const {
    const uint32_t begin = i == 0 ? 0 : ends[i - 1];
    return std::string_view(bytes).substr(begin, ends[i] - begin);
  }
};

void sort_indices(std::vector<uint32_t>& rows, const KeyArena& keys, bool descending) {
  std::stable_sort(rows.begin(), rows.end(), [&](uint32_t a, uint32_t b) {
    const int r = keys.key(a).compare(keys.key(b));
    return descending ? r > 0 : r < 0;
  });
}

// ------------------------------------------------------------------------------------------------
// The sort fixture: the picker open over every person, with the names as retrieved and their keys.

struct SortFixture {
  int64_t persons = 0;
  std::unique_ptr<bench::OpenDialog> picker;
  std::vector<std::string> names;  // personname of each row, in retrieve order
  KeyArena keys;                   // their sort keys
  std::string mismatch;            // why the engine's order differs from the limit's; "" = same
};
std::unique_ptr<SortFixture> g_sort;

void release_fixtures() { g_sort.reset(); }

std::vector<std::string> column_texts(rt::DataWindow& dw, const char* column) {
  std::vector<std::string> out;
  out.reserve(static_cast<size_t>(dw.rowcount()));
  for (int64_t r = 1; r <= dw.rowcount(); ++r) {
    std::optional<rt::Value> v = dw.getitem(r, column);
    out.push_back(v && !v->is_null() ? v->to_text() : std::string());
  }
  return out;
}

SortFixture& sort_fixture(int64_t persons) {
  if (g_sort && g_sort->persons == persons) return *g_sort;
  release_fixtures();
  auto f = std::make_unique<SortFixture>();
  f->persons = persons;
  f->picker = std::make_unique<bench::OpenDialog>(kPicker, bench::demo_database(persons), "");
  rt::DataWindow& dw = f->picker->dw();
  f->names = column_texts(dw, "personname");
  f->keys.build(f->names);

  // Both sides must do the same work: the engine's ascending order has to list the names exactly
  // as the stable sort of the limit does (ties keep retrieve order on both sides).
  if (dw.setsort("personname A") != 1 || dw.sort() != 1) {
    f->mismatch = "setsort/sort failed";
  } else {
    std::vector<uint32_t> rows(f->names.size());
    std::iota(rows.begin(), rows.end(), 0u);
    sort_indices(rows, f->keys, false);
    std::vector<std::string> sorted = column_texts(dw, "personname");
    for (size_t i = 0; i < rows.size() && f->mismatch.empty(); ++i)
      if (sorted[i] != f->names[rows[i]]) f->mismatch = "engine and limit disagree at row " + std::to_string(i + 1);
  }
  g_sort = std::move(f);
  return *g_sort;
}

// ------------------------------------------------------------------------------------------------
// Benchmarks

void BM_Open(benchmark::State& state, int64_t persons, bench::Search search) {
  bench::guarded(state, [&] {
    const std::string db = bench::demo_database(persons);
    release_fixtures();
    bench::warm_file(db);
    int64_t rows = 0;
    for (auto _ : state) {
      auto picker = bench::open_until_wait(state, kPicker, db, search.text);
      rows = picker->rows();
      g_selects.remember(persons, search.text, *picker);
      picker.reset();
      state.ResumeTiming();
    }
    state.counters["rows"] = static_cast<double>(rows);
  });
}

void BM_RawScan(benchmark::State& state, int64_t persons, bench::Search search) {
  bench::guarded(state, [&] {
    const std::string db = bench::demo_database(persons);
    release_fixtures();
    const bench::FinalSelect& select = g_selects.get(persons, db, search.text);
    bench::warm_file(db);
    int64_t rows = 0, bytes = 0;
    for (auto _ : state) {
      auto conn = rt::db::SqliteConnection::open_file(db);
      auto result = std::make_unique<CopiedResult>();
      scan_into(conn->handle(), select.sql, *result);
      benchmark::DoNotOptimize(result->columns.data());
      state.PauseTiming();
      rows = result->rows;
      bytes = result->bytes();
      result.reset();
      conn.reset();
      state.ResumeTiming();
    }
    if (rows != select.rows) {
      state.SkipWithError(
          ("raw scan found " + std::to_string(rows) + " rows, the picker " + std::to_string(select.rows)).c_str());
      return;
    }
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["copy_bytes_per_row"] = rows ? static_cast<double>(bytes) / static_cast<double>(rows) : 0;
  });
}

void BM_SortFirst(benchmark::State& state, int64_t persons) {
  bench::guarded(state, [&] {
    SortFixture& f = sort_fixture(persons);
    if (!f.mismatch.empty()) return state.SkipWithError(f.mismatch.c_str());
    rt::DataWindow& dw = f.picker->dw();
    for (auto _ : state) {
      state.PauseTiming();
      // A new retrieve drops the collation keys; without a sort in force it keeps retrieve order.
      dw.setsort("");
      if (dw.retrieve() != static_cast<int64_t>(f.names.size())) return state.SkipWithError("retrieve changed");
      state.ResumeTiming();
      dw.setsort("personname A");
      dw.sort();
    }
    state.counters["rows"] = static_cast<double>(dw.rowcount());
  });
}

void BM_SortRepeat(benchmark::State& state, int64_t persons) {
  bench::guarded(state, [&] {
    SortFixture& f = sort_fixture(persons);
    if (!f.mismatch.empty()) return state.SkipWithError(f.mismatch.c_str());
    rt::DataWindow& dw = f.picker->dw();
    dw.setsort("personname A");
    dw.sort();
    bool descending = true;
    for (auto _ : state) {
      dw.setsort(descending ? "personname D" : "personname A");
      dw.sort();
      descending = !descending;
    }
    state.counters["rows"] = static_cast<double>(dw.rowcount());
  });
}

void BM_SortLimitWithKeys(benchmark::State& state, int64_t persons) {
  bench::guarded(state, [&] {
    SortFixture& f = sort_fixture(persons);
    KeyArena keys;
    std::vector<uint32_t> rows(f.names.size());
    for (auto _ : state) {
      keys.build(f.names);
      std::iota(rows.begin(), rows.end(), 0u);
      sort_indices(rows, keys, false);
      benchmark::DoNotOptimize(rows.data());
    }
    state.counters["rows"] = static_cast<double>(rows.size());
  });
}

void BM_SortLimit(benchmark::State& state, int64_t persons) {
  bench::guarded(state, [&] {
    SortFixture& f = sort_fixture(persons);
    std::vector<uint32_t> rows(f.names.size());
    std::iota(rows.begin(), rows.end(), 0u);
    sort_indices(rows, f.keys, false);
    bool descending = true;
    for (auto _ : state) {
      sort_indices(rows, f.keys, descending);
      benchmark::DoNotOptimize(rows.data());
      descending = !descending;
    }
    state.counters["rows"] = static_cast<double>(rows.size());
  });
}

void BM_Memory(benchmark::State& state, int64_t persons) {
  bench::guarded(state, [&] {
    const std::string db = bench::demo_database(persons);
    release_fixtures();
    bench::preload_module(kPicker.module);
    const double db_bytes = static_cast<double>(bench::file_size(db));
    for (auto _ : state) {
      bench::release_free_heap();
      const bench::Resident before = bench::resident_now();
      const bool peak_known = bench::reset_peak_resident();
      auto picker = std::make_unique<bench::OpenDialog>(kPicker, db, "");
      const bench::Resident after = bench::resident_now();
      const int64_t peak = peak_known ? bench::peak_resident() : -1;
      bench::release_free_heap();
      const bench::Resident settled = bench::resident_now();
      const double rows = static_cast<double>(picker->rows());
      const double added = static_cast<double>(after.total - before.total);
      const double added_anon = static_cast<double>(after.anonymous - before.anonymous);
      state.counters["rows"] = rows;
      state.counters["db_bytes"] = db_bytes;
      state.counters["db_bytes_per_row"] = db_bytes / rows;
      state.counters["rss_bytes_per_row"] = added / rows;
      state.counters["anon_bytes_per_row"] = added_anon / rows;
      state.counters["rss_to_db"] = added / db_bytes;
      state.counters["anon_to_db"] = added_anon / db_bytes;
      state.counters["settled_anon_to_db"] = static_cast<double>(settled.anonymous - before.anonymous) / db_bytes;
      if (peak >= 0) state.counters["peak_to_db"] = static_cast<double>(peak - before.total) / db_bytes;
      picker.reset();
    }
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
    // Memory first, while the process holds nothing else of this size.
    benchmark::RegisterBenchmark(("memory" + p).c_str(), BM_Memory, n)->Iterations(1)->Unit(benchmark::kMillisecond);
    for (const bench::Search& s : kSearches) {
      tune(benchmark::RegisterBenchmark(("open" + p + "/search:" + s.label).c_str(), BM_Open, n, s));
      tune(benchmark::RegisterBenchmark(("raw_scan" + p + "/search:" + s.label).c_str(), BM_RawScan, n, s));
    }
    tune(benchmark::RegisterBenchmark(("sort_first" + p).c_str(), BM_SortFirst, n));
    tune(benchmark::RegisterBenchmark(("sort_limit_with_keys" + p).c_str(), BM_SortLimitWithKeys, n));
    tune(benchmark::RegisterBenchmark(("sort_repeat" + p).c_str(), BM_SortRepeat, n));
    tune(benchmark::RegisterBenchmark(("sort_limit" + p).c_str(), BM_SortLimit, n));
  }
}

}  // namespace

int main(int argc, char** argv) { return qf::bench::run_benchmarks(argc, argv, "bench_person_picker", register_all); }
