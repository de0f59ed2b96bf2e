// Shared pieces of the benchmarks: the demo databases they run on (seeded once, then kept in a
// cache directory) and readings of the process's resident memory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qf::bench {

//! Person counts to run, from QF_BENCH_SIZES ("10000,100000,1000000"; "10k,100k,1M" also work),
//! else the given default. Throws std::invalid_argument for a malformed list.
std::vector<int64_t> sizes_from_env(const std::vector<int64_t>& fallback);
//! Parses "10000", "10k" or "1M" (exact multiples only). Throws std::invalid_argument.
int64_t parse_size(const std::string& text);

//! Where demo databases are kept: QF_BENCH_DATA, else the build's bench-data directory.
std::string data_dir();
//! The path of a demo database with that many persons; seeds it (deterministically) on first use.
//! A seed that is interrupted leaves no half-filled file behind under the final name.
std::string demo_database(int64_t persons);
//! Size in bytes of a database file (without any -wal / -shm companions).
int64_t file_size(const std::string& path);
//! Reads a file once from start to end, so that the timed runs after it find it in the page cache
//! rather than the first of them paying for the disk.
void warm_file(const std::string& path);

//! Resident memory of this process in bytes: all of it, and the part not backed by files
//! (heap and anonymous maps; file maps such as a memory-mapped database are left out).
struct Resident {
  int64_t total = 0;
  int64_t anonymous = 0;
};
Resident resident_now();
//! Hands freed heap pages back to the system, so that a following reading starts from what is live.
void release_free_heap();
//! Starts a new high-water mark of resident memory; false when the kernel does not allow it.
bool reset_peak_resident();
//! The high-water mark of resident memory in bytes since the last reset (or process start); -1 if unknown.
int64_t peak_resident();

}  // namespace qf::bench
