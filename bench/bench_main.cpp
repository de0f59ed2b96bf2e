// main's body for the benchmark programs.
#include "bench/bench_main.h"

#include <iostream>

#include "bench/bench_support.h"

namespace qf::bench {

int run_benchmarks(int argc, char** argv, const char* program, RegisterAll register_all) {
  // Initialize has to run first, because it takes the flags it knows out of argc and argv and
  // leaves only unknown ones for the next check.
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  try {
    // A malformed QF_BENCH_SIZES throws std::invalid_argument here, so the program exits with 2
    // before any benchmark is registered or run.
    register_all(sizes_from_env({10000, 100000, 1000000}));
  } catch (const std::exception& e) {
    std::cerr << program << ": " << e.what() << "\n";
    return 2;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace qf::bench
