// Demo databases for the benchmarks and resident-memory readings from /proc.
#include "bench/bench_support.h"

#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include "host/demo_data.h"
#include "runtime/db/sqlite_connection.h"

#ifndef QF_BENCH_DEFAULT_DATA
#define QF_BENCH_DEFAULT_DATA "bench-data"
#endif

namespace qf::bench {

namespace fs = std::filesystem;

int64_t parse_size(const std::string& text) {
  if (text.empty()) throw std::invalid_argument("empty size");
  size_t used = 0;
  int64_t n = 0;
  try {
    // std::stoll sets used to where the number ends, so the rest of the text is the suffix. For
    // "100k", n is 100 and used is 3.
    n = std::stoll(text, &used);
  } catch (const std::exception&) {
    throw std::invalid_argument("not a size: '" + text + "'");
  }
  std::string suffix = text.substr(used);
  // For "100k" the suffix is "k", so n becomes 100 × 1000 = 100000. Only k/K and m/M are accepted.
  if (suffix == "k" || suffix == "K")
    n *= 1000;
  else if (suffix == "m" || suffix == "M")
    n *= 1000000;
  else if (!suffix.empty())
    throw std::invalid_argument("not a size: '" + text + "'");
  // This catches "0", "-5" and "-2k" (which becomes -2000).
  if (n <= 0) throw std::invalid_argument("size must be positive: '" + text + "'");
  return n;
}

std::vector<int64_t> sizes_from_env(const std::vector<int64_t>& fallback) {
  const char* env = std::getenv("QF_BENCH_SIZES");
  if (!env || !*env) return fallback;
  std::vector<int64_t> sizes;
  std::stringstream in(env);
  std::string item;
  while (std::getline(in, item, ',')) sizes.push_back(parse_size(item));
  if (sizes.empty()) throw std::invalid_argument("QF_BENCH_SIZES names no size");
  return sizes;
}

std::string data_dir() {
  const char* env = std::getenv("QF_BENCH_DATA");
  return env && *env ? std::string(env) : std::string(QF_BENCH_DEFAULT_DATA);
}

std::string demo_database(int64_t persons) {
  const fs::path dir = data_dir();
  const fs::path path = dir / ("persons-" + std::to_string(persons) + ".db");
  // A file under the final name counts as complete, because seeding writes under the .partial name
  // and renames only at the end.
  if (fs::exists(path)) return path.string();

  fs::create_directories(dir);
  const fs::path partial = dir / ("persons-" + std::to_string(persons) + ".db.partial");
  // Removes what an interrupted seed may have left, including SQLite's companion files, so the new
  // seed starts from nothing.
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(partial.string() + suffix);

  std::cerr << "bench: seeding " << persons << " persons into " << path.string() << " ..." << std::endl;
  const auto start = std::chrono::steady_clock::now();
  {
    auto conn = rt::db::SqliteConnection::open_file(partial.string());
    host::init_database(*conn, persons, [persons](int64_t done) {
      // Progress is shown every 200000 persons, but neither at zero nor at the end. For 1000000
      // persons it prints 200000, 400000, 600000 and 800000.
      if (done % 200000 == 0 && done > 0 && done < persons) std::cerr << "bench:   " << done << " persons" << std::endl;
    });
    // Closing the last connection folds the write-ahead log into the file.
  }
  // Renamed only after the connection's scope has closed, so the final name holds the finished
  // file.
  fs::rename(partial, path);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::cerr << "bench: seeded " << persons << " persons in " << seconds << " s (" << file_size(path.string())
            << " bytes)" << std::endl;
  return path.string();
}

int64_t file_size(const std::string& path) { return static_cast<int64_t>(fs::file_size(path)); }

void warm_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::vector<char> chunk(1 << 20);
  // A short last chunk fails the read but still sets gcount, so it is read too. The loop ends at
  // the first read that gets nothing.
  while (in.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || in.gcount() > 0) {
  }
}

Resident resident_now() {
  std::ifstream statm("/proc/self/statm");
  int64_t size = 0, resident = 0, shared = 0;
  if (!(statm >> size >> resident >> shared)) throw std::runtime_error("cannot read /proc/self/statm");
  const int64_t page = sysconf(_SC_PAGESIZE);
  // statm counts in pages, and its third field is the file-backed resident pages. With 1000
  // resident, 300 shared and 4096-byte pages, total is 4096000 and anonymous is 2867200.
  return Resident{resident * page, (resident - shared) * page};
}

void release_free_heap() { malloc_trim(0); }

bool reset_peak_resident() {
  std::ofstream clear("/proc/self/clear_refs");
  if (!clear) return false;
  // Writing "5" to clear_refs resets the process's VmHWM to its current resident size.
  clear << "5";
  clear.flush();
  return static_cast<bool>(clear);
}

int64_t peak_resident() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    // A prefix test. The VmHWM value is in kB; stoll skips the padding and stops at " kB".
    if (line.rfind("VmHWM:", 0) == 0) return std::stoll(line.substr(6)) * 1024;
  }
  return -1;
}

}  // namespace qf::bench
