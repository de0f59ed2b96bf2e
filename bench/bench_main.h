// The program around a set of benchmarks: main's body, and benchmark bodies that report a failure
// as the benchmark's error instead of ending the run.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <exception>
#include <vector>

namespace qf::bench {

//! Registers the benchmarks for these sizes.
using RegisterAll = void (*)(const std::vector<int64_t>& sizes);

//! main's body: takes Google Benchmark's flags (1 for one it does not know), registers for the sizes
//! of QF_BENCH_SIZES (default 10k, 100k, 1M; a malformed list is reported as "<program>: <why>",
//! 2), then runs what the flags select (0).
int run_benchmarks(int argc, char** argv, const char* program, RegisterAll register_all);

//! Runs body; an exception skips the benchmark with its message.
template <class F>
void guarded(benchmark::State& state, F&& body) {
  try {
    body();
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
}

}  // namespace qf::bench
