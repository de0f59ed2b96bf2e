#!/usr/bin/env bash
# Builds bench_person_picker if needed, runs it once with JSON output and prints the ratios of each
# figure to its limit from that one run.
#
#   bench/compare.sh [--quick] [--sizes LIST] [--build-dir DIR] [--json FILE] [--json-only] [-- BENCHMARK-ARGS...]
#
#   --quick        10k and 100k persons only (default sizes: 10k,100k,1M, or QF_BENCH_SIZES)
#   --sizes LIST   person counts, e.g. 10k,100k,1M
#   --build-dir    build directory (default: build-bench; configured as Release when missing)
#   --json FILE    where the raw results go (default: BUILD-DIR/bench_person_picker.json)
#   --json-only    print the table from an existing --json FILE without running anything
# Demo databases are kept in QF_BENCH_DATA (default BUILD-DIR/bench-data) and seeded on first use.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-bench"
sizes="${QF_BENCH_SIZES:-10k,100k,1M}"
json=""
run=1
extra=()
while [[ $# -gt 0 ]]; do
  case "$1" in
    --quick) sizes="10k,100k" ;;
    --sizes) sizes="$2"; shift ;;
    --build-dir) build="$(cd "$(dirname "$2")" && pwd)/$(basename "$2")"; shift ;;
    --json) json="$2"; shift ;;
    --json-only) run=0 ;;
    --) shift; extra=("$@"); break ;;
    -h|--help) sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "compare.sh: unknown argument $1" >&2; exit 2 ;;
  esac
  shift
done
json="${json:-$build/bench_person_picker.json}"

if [[ $run -eq 1 ]]; then
  if [[ ! -f "$build/CMakeCache.txt" ]]; then
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQF_BUILD_TESTS=OFF -DQF_BUILD_BENCH=ON -DQF_BUILD_GUI=OFF >&2
  fi
  cmake --build "$build" --target bench_person_picker -j "$(nproc)" >&2
  echo "compare.sh: sizes $sizes; load average $(cut -d' ' -f1-3 /proc/loadavg)" >&2
  QF_BENCH_SIZES="$sizes" "$build/bench_person_picker" --benchmark_format=json "${extra[@]}" >"$json"
  echo "compare.sh: results in $json" >&2
fi

python3 - "$json" <<'PY'
import json, sys

with open(sys.argv[1]) as f:
    doc = json.load(f)

# One entry per benchmark: the median when repetitions were asked for, else the single run.
runs = {}
for b in doc["benchmarks"]:
    if b.get("error_occurred"):
        print(f"ERROR {b['name']}: {b.get('error_message')}")
        continue
    agg = b.get("run_type") == "aggregate"
    if agg and b.get("aggregate_name") != "median":
        continue
    parts = b.get("run_name", b["name"]).split("/")
    key = [parts[0]]
    for p in parts[1:]:
        if p.startswith("persons:") or p.startswith("search:"):
            key.append(p.split(":", 1)[1])
    key = tuple(key)
    if key in runs and not agg:
        continue
    runs[key] = b

def ms(b, field):
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
    return b[field] * scale

sizes = sorted({int(k[1]) for k in runs if len(k) > 1}, key=int)
def mark(ratio, target):
    return "ok" if ratio <= target else "MISS"

ctx = doc.get("context", {})
print(f"host: {ctx.get('num_cpus')} cpus @ {ctx.get('mhz_per_cpu')} MHz, load average {ctx.get('load_avg')}")
print("times are wall clock (real) and this thread's CPU time; ratios = figure / limit;")
print("ok/MISS is judged on the wall-clock ratio (the CPU ratio is steadier on a busy machine)\n")

print("open w_selectperson vs raw scan of the same SELECT (target <= 1.5)")
print(f"{'persons':>9} {'search':>6} {'rows':>8} {'open ms':>9} {'raw ms':>9} {'real':>6} {'cpu':>6}")
for n in sizes:
    for s in ("wang", "all"):
        o, r = runs.get(("open", str(n), s)), runs.get(("raw_scan", str(n), s))
        if not o or not r:
            continue
        real = ms(o, "real_time") / ms(r, "real_time")
        cpu = ms(o, "cpu_time") / ms(r, "cpu_time")
        print(f"{n:>9} {s:>6} {int(o['rows']):>8} {ms(o,'real_time'):>9.1f} {ms(r,'real_time'):>9.1f} "
              f"{real:>6.2f} {cpu:>6.2f} {mark(real, 1.5)}")

print("\nheader sort of all rows (target <= 1.5)")
print(f"{'persons':>9} {'rows':>8} {'first ms':>9} {'limit+keys':>10} {'real':>6} {'cpu':>6}"
      f" {'repeat ms':>10} {'limit ms':>9} {'real':>6} {'cpu':>6}")
for n in sizes:
    f, fl = runs.get(("sort_first", str(n))), runs.get(("sort_limit_with_keys", str(n)))
    r, rl = runs.get(("sort_repeat", str(n))), runs.get(("sort_limit", str(n)))
    if not (f and fl and r and rl):
        continue
    fr, fc = ms(f, "real_time") / ms(fl, "real_time"), ms(f, "cpu_time") / ms(fl, "cpu_time")
    rr, rc = ms(r, "real_time") / ms(rl, "real_time"), ms(r, "cpu_time") / ms(rl, "cpu_time")
    print(f"{n:>9} {int(f['rows']):>8} {ms(f,'real_time'):>9.1f} {ms(fl,'real_time'):>10.1f} {fr:>6.2f} {fc:>6.2f}"
          f" {ms(r,'real_time'):>10.2f} {ms(rl,'real_time'):>9.2f} {rr:>6.2f} {rc:>6.2f}"
          f"  first {mark(fr, 1.5)}, repeat {mark(rr, 1.5)}")

print("\nresident memory added by opening over every person, against the database file (target <= 2)")
print("  rss = all resident pages (includes the memory-mapped database file); anon = heap and anonymous maps")
print(f"{'persons':>9} {'rows':>8} {'db MB':>8} {'db B/row':>9} {'rss B/row':>10} {'anon B/row':>11}"
      f" {'rss/db':>7} {'anon/db':>8} {'peak/db':>8}")
for n in sizes:
    m = runs.get(("memory", str(n)))
    if not m:
        continue
    peak = f"{m['peak_to_db']:>8.2f}" if "peak_to_db" in m else f"{'?':>8}"
    print(f"{n:>9} {int(m['rows']):>8} {m['db_bytes']/1e6:>8.1f} {m['db_bytes_per_row']:>9.0f}"
          f" {m['rss_bytes_per_row']:>10.0f} {m['anon_bytes_per_row']:>11.0f} {m['rss_to_db']:>7.2f}"
          f" {m['anon_to_db']:>8.2f} {peak}  rss {mark(m['rss_to_db'], 2)}, anon {mark(m['anon_to_db'], 2)}")
PY
