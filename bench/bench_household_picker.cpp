// bench_household_picker: the household-head picker w_selecthostname, which retrieves the whole
// household register and narrows it in memory, against retrieving the register alone.
//
//   retrieve/...   the least the picker's work can cost: a connection opened as `quarnfield run`
//                  opens it and one DataWindow of d_ge_rpr retrieving every household.
//   open/...       w_selecthostname opened headless as `quarnfield run --db DB w_selecthostname
//                  --parm "TEXT,rprno,hostname"` opens it, up to the moment it waits for the user
//                  (runtime, connection, host, module, create and open scripts: retrieve, filter,
//                  highlight, status line). Its counter to_retrieve is its time over the median
//                  time of retrieve/ for the same register (the target is at most 1.5).
//
// Register sizes (households) come from QF_BENCH_SIZES (default 10k, 100k, 1M). The registers are
// seeded on first use into QF_BENCH_DATA (default: the build's bench-data directory) as
// register-<N>.db: the schema, the code tables and N households with plausible heads' names.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_main.h"
#include "bench/bench_support.h"
#include "bench/open_dialog.h"
#include "host/code_tables.h"
#include "host/demo_random.h"
#include "host/schema.h"
#include "runtime/datawindow.h"
#include "runtime/db/connection.h"
#include "runtime/db/sqlite_connection.h"
#include "runtime/transaction.h"

#ifndef QF_BENCH_MODULE
#error "QF_BENCH_MODULE must name the dialog module"
#endif

namespace {

using namespace qf;
namespace fs = std::filesystem;

// A surname about one head in fourteen carries, and the empty text that keeps every household.
constexpr bench::Search kSearches[] = {{"wang", "王"}, {"all", ""}};

// ------------------------------------------------------------------------------------------------
// The register databases

// The commonest surnames, repeated roughly in proportion to how often they occur.
const std::vector<std::string> kSurnames = {
    "王", "王", "王", "王", "王", "李", "李", "李", "李", "李", "张", "张", "张", "张", "刘", "刘", "刘",
    "陈", "陈", "陈", "杨", "杨", "赵", "赵", "黄", "黄", "周", "吴", "徐", "孙", "胡", "朱", "高", "林",
    "何", "郭", "马", "罗", "梁", "宋", "郑", "谢", "韩", "唐", "冯", "于", "董", "萧", "程", "曹", "欧阳"};
const std::vector<std::string> kGiven = {"建", "国", "华", "军", "明", "伟", "强", "平", "秀", "英", "桂", "兰",
                                         "芳", "玉", "珍", "凤", "浩", "宇", "轩", "子", "博", "欣", "怡", "梓",
                                         "涵", "雨", "萱", "诗", "琪", "佳", "志", "文", "海", "东", "春", "林"};
const std::vector<std::string> kEstates = {"金台里",       "呼家楼北街小区", "核桃园北里", "关东店北街小区",
                                           "东大桥路小区", "新源里",         "呼家楼西里"};
const char* const kRprTypes[] = {"01", "01", "01", "01", "01", "01", "02", "03", "05"};

std::string register_database(int64_t households) {
  const fs::path dir = bench::data_dir();
  const fs::path path = dir / ("register-" + std::to_string(households) + ".db");
  if (fs::exists(path)) return path.string();
  fs::create_directories(dir);
  const fs::path partial = dir / ("register-" + std::to_string(households) + ".db.partial");
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(partial.string() + suffix);

  std::cerr << "bench: seeding " << households << " households into " << path.string() << " ..." << std::endl;
  const auto start = std::chrono::steady_clock::now();
  {
    auto conn = rt::db::SqliteConnection::open_file(partial.string());
    host::create_schema(*conn);
    conn->begin();
    host::seed_code_tables(*conn);
    host::drop_search_indexes(*conn, "tc_ge_rpr");
    auto loader = conn->bulk_load("tc_ge_rpr",
                                  {"commno", "rprno", "hostname", "hostpersonno", "rprtype", "rpraddr", "membercount"});
    host::DemoRandom rng(0x4E61'2024'0630'0067ull);
    std::vector<rt::Value> row(7);
    char buf[96];
    for (int64_t i = 0; i < households; ++i) {
      std::string name = kSurnames[rng.below(static_cast<uint32_t>(kSurnames.size()))];
      name += kGiven[rng.below(static_cast<uint32_t>(kGiven.size()))];
      if (rng.below(3) != 0) name += kGiven[rng.below(static_cast<uint32_t>(kGiven.size()))];
      row[0] = std::string("110105001001");
      std::snprintf(buf, sizeof buf, "110105%012lld", static_cast<long long>(i + 1));
      row[1] = std::string(buf);
      row[2] = std::move(name);
      std::snprintf(buf, sizeof buf, "110105001001%012lld", static_cast<long long>(i * 3 + 1));
      row[3] = std::string(buf);
      row[4] = std::string(kRprTypes[rng.below(std::size(kRprTypes))]);
      const int64_t building = i / 216;
      std::snprintf(buf, sizeof buf, "%lld号楼%d单元%d%02d号", static_cast<long long>(building / 7 + 1),
                    static_cast<int>(i / 36 % 6 + 1), static_cast<int>(i / 4 % 9 + 1), static_cast<int>(i % 4 + 1));
      row[5] = "北京市朝阳区呼家楼街道" + kEstates[static_cast<size_t>(building % 7)] + buf;
      row[6] = static_cast<int64_t>(1 + rng.below(6));
      loader->add_row(row);
    }
    loader->finish();
    host::create_search_indexes(*conn);
    conn->commit();
    conn->execute_script("PRAGMA analysis_limit=1000; ANALYZE;");
  }
  fs::rename(partial, path);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::cerr << "bench: seeded " << households << " households in " << seconds << " s" << std::endl;
  return path.string();
}

// ------------------------------------------------------------------------------------------------
// The two sides

//! The picker, opened the way `quarnfield run` opens it.
const bench::Dialog kPicker{QF_BENCH_MODULE, "w_selecthostname", "rprno,hostname"};

//! The register retrieved into one DataWindow of d_ge_rpr over a connection opened the same way.
int64_t retrieve_register(const std::string& db) {
  rt::Transaction sqlca;
  sqlca.attach(rt::db::open(db));
  rt::DataWindow dw;
  if (!dw.set_dataobject("d_ge_rpr")) throw std::runtime_error("no d_ge_rpr registered");
  dw.settransobject(&sqlca);
  return dw.retrieve();
}

// Median seconds of retrieve/ per register size, for the ratio of open/.
std::map<int64_t, std::vector<double>> g_retrieve_seconds;

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

void BM_Retrieve(benchmark::State& state, int64_t households) {
  bench::guarded(state, [&] {
    const std::string db = register_database(households);
    bench::warm_file(db);
    int64_t rows = 0;
    std::vector<double>& seconds = g_retrieve_seconds[households];
    seconds.clear();
    for (auto _ : state) {
      const auto start = std::chrono::steady_clock::now();
      rows = retrieve_register(db);
      seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    if (rows != households) return state.SkipWithError("the register did not come back whole");
    state.counters["rows"] = static_cast<double>(rows);
  });
}

void BM_Open(benchmark::State& state, int64_t households, bench::Search search) {
  bench::guarded(state, [&] {
    const std::string db = register_database(households);
    bench::warm_file(db);
    int64_t rows = 0;
    std::vector<double> seconds;
    for (auto _ : state) {
      const auto start = std::chrono::steady_clock::now();
      auto picker = bench::open_until_wait(state, kPicker, db, search.text, [&] {
        seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
      });
      rows = picker->rows();
      picker.reset();
      state.ResumeTiming();
    }
    state.counters["rows"] = static_cast<double>(rows);
    const double retrieve = median(g_retrieve_seconds[households]);
    if (retrieve > 0) state.counters["to_retrieve"] = median(seconds) / retrieve;
  });
}

void register_all(const std::vector<int64_t>& sizes) {
  for (int64_t n : sizes) {
    const std::string h = "/households:" + std::to_string(n);
    auto tune = [n](benchmark::internal::Benchmark* b) {
      b->Unit(benchmark::kMillisecond)->UseRealTime();
      if (n >= 1000000) b->Iterations(5);
    };
    tune(benchmark::RegisterBenchmark(("retrieve" + h).c_str(), BM_Retrieve, n));
    for (const bench::Search& s : kSearches)
      tune(benchmark::RegisterBenchmark(("open" + h + "/search:" + s.label).c_str(), BM_Open, n, s));
  }
}

}  // namespace

int main(int argc, char** argv) {
  return qf::bench::run_benchmarks(argc, argv, "bench_household_picker", register_all);
}
