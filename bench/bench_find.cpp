// bench_find: the find in lists over the demo persons, against its limits.
//
//   retrieve/persons:N        the list the find runs over (name, identity number, mobile, address,
//                             sex) retrieved from the demo database; the index build is held
//                             against half of it
//   build/persons:N           the find's keys built over that list (the first find's extra work);
//                             counters: index bytes, the list's bytes (resident memory its retrieve
//                             added), and their ratio (the target is at most 0.5)
//   find/persons:N/TERM       one keystroke's find over the whole list (no previous text)
//   memmem/persons:N/TERM     the limit: memmem over each row's name bytes, as they are stored
//   memmem_all/persons:N/TERM memmem over each cell of every searched column (name, identity number,
//                             mobile, address): what a keystroke scans, for a second view
//   narrow/persons:N/TERM     a text that extends the previous one (TERM minus its last letter)
//
// bench/find_compare.sh runs it once and prints the ratios.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/bench_main.h"
#include "bench/find_list.h"

namespace {

using namespace qf;
using bench::find_list;
using bench::FindList;

void register_all(const std::vector<int64_t>& sizes) {
  for (int64_t n : sizes) {
    const std::string suffix = "/persons:" + std::to_string(n);
    benchmark::RegisterBenchmark(("retrieve" + suffix).c_str(),
                                 [n](benchmark::State& state) {
                                   bench::guarded(state, [&] {
                                     FindList& list = find_list(n);
                                     for (auto _ : state) benchmark::DoNotOptimize(list.dw.retrieve());
                                     list.index.build(list.dw, rt::find::default_find_columns(list.dw));
                                   });
                                 })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();

    benchmark::RegisterBenchmark(("build" + suffix).c_str(),
                                 [n](benchmark::State& state) {
                                   bench::guarded(state, [&] {
                                     FindList& list = find_list(n);
                                     for (auto _ : state) {
                                       list.index.clear();
                                       list.index.build(list.dw, rt::find::default_find_columns(list.dw));
                                     }
                                     state.counters["index_bytes"] = static_cast<double>(list.index.memory_bytes());
                                     state.counters["list_bytes"] = static_cast<double>(list.list_bytes);
                                     state.counters["memory_ratio"] = static_cast<double>(list.index.memory_bytes()) /
                                                                      static_cast<double>(list.list_bytes);
                                   });
                                 })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();

    for (const auto& [label, term] : bench::find_terms()) {
      const std::string text = term;
      benchmark::RegisterBenchmark(("find" + suffix + "/" + label).c_str(),
                                   [n, text](benchmark::State& state) {
                                     bench::guarded(state, [&] {
                                       FindList& list = find_list(n);
                                       size_t found = 0;
                                       for (auto _ : state) {
                                         state.PauseTiming();
                                         list.index.narrow("");  // no previous text: the whole list is searched
                                         state.ResumeTiming();
                                         found = list.index.narrow(text).rows.size();
                                       }
                                       state.counters["found"] = static_cast<double>(found);
                                     });
                                   })
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();

      benchmark::RegisterBenchmark(("memmem" + suffix + "/" + label).c_str(),
                                   [n, text](benchmark::State& state) {
                                     bench::guarded(state, [&] {
                                       FindList& list = find_list(n);
                                       size_t found = 0;
                                       for (auto _ : state) {
                                         found = bench::memmem_rows(list.names, list.name_ends, text);
                                         benchmark::DoNotOptimize(found);
                                       }
                                       state.counters["found"] = static_cast<double>(found);
                                     });
                                   })
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();

      benchmark::RegisterBenchmark(("memmem_all" + suffix + "/" + label).c_str(),
                                   [n, text](benchmark::State& state) {
                                     bench::guarded(state, [&] {
                                       FindList& list = find_list(n);
                                       for (auto _ : state) {
                                         size_t found = 0;
                                         for (const auto& [cells, ends] : list.columns)
                                           found += bench::memmem_rows(cells, ends, text);
                                         benchmark::DoNotOptimize(found);
                                       }
                                     });
                                   })
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();

      benchmark::RegisterBenchmark(
          ("narrow" + suffix + "/" + label).c_str(),
          [n, text](benchmark::State& state) {
            bench::guarded(state, [&] {
              FindList& list = find_list(n);
              std::string shorter = text;  // the text less its last character (UTF-8)
              while (!shorter.empty() && (static_cast<unsigned char>(shorter.back()) & 0xC0) == 0x80)
                shorter.pop_back();
              if (!shorter.empty()) shorter.pop_back();
              size_t found = 0;
              for (auto _ : state) {
                state.PauseTiming();
                list.index.narrow("");
                list.index.narrow(shorter);
                state.ResumeTiming();
                found = list.index.narrow(text).rows.size();
              }
              state.counters["found"] = static_cast<double>(found);
            });
          })
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
    }
  }
}

}  // namespace

int main(int argc, char** argv) { return bench::run_benchmarks(argc, argv, "bench_find", register_all); }
