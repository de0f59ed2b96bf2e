#!/usr/bin/env bash
# Runs bench_find and its Qt peer (bench/gui/bench_find_qt) once each, with JSON output, and prints
# each figure of the find in lists beside its limit from those runs.
#
#   bench/find_compare.sh [--sizes LIST] [--build-dir DIR] [--json-only] [-- BENCHMARK-ARGS...]
#
#   --sizes LIST   person counts (default 1M, or QF_BENCH_SIZES), e.g. 100k,1M
#   --build-dir    build directory with the Qt front end (default: build, the default preset)
#   --json-only    print the tables from the JSON files of an earlier run without running anything
# Results go to BUILD-DIR/bench_find.json and BUILD-DIR/bench_find_qt.json. Demo databases are kept
# in QF_BENCH_DATA (default BUILD-DIR/bench-data) and seeded on first use.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build"
sizes="${QF_BENCH_SIZES:-1M}"
run=1
extra=()
while [[ $# -gt 0 ]]; do
  case "$1" in
    --sizes) sizes="$2"; shift ;;
    --build-dir) build="$(cd "$(dirname "$2")" && pwd)/$(basename "$2")"; shift ;;
    --json-only) run=0 ;;
    --) shift; extra=("$@"); break ;;
    -h|--help) sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "find_compare.sh: unknown argument $1" >&2; exit 2 ;;
  esac
  shift
done

if [[ $run -eq 1 ]]; then
  [[ -f "$build/CMakeCache.txt" ]] || cmake --preset default -S "$root" >&2
  cmake --build "$build" --target bench_find bench_find_qt -j 2 >&2
  echo "find_compare.sh: sizes $sizes; load average $(cut -d' ' -f1-3 /proc/loadavg)" >&2
  QF_BENCH_SIZES="$sizes" "$build/bench_find" --benchmark_format=json "${extra[@]}" >"$build/bench_find.json"
  QF_BENCH_SIZES="$sizes" "$build/bench_find_qt" --benchmark_format=json "${extra[@]}" >"$build/bench_find_qt.json"
fi

python3 - "$build/bench_find.json" "$build/bench_find_qt.json" <<'PY'
import json, sys

def load(path):
    with open(path) as f:
        doc = json.load(f)
    runs = {}
    for b in doc["benchmarks"]:
        if b.get("error_occurred"):
            print(f"ERROR {b['name']}: {b.get('error_message')}")
            continue
        agg = b.get("run_type") == "aggregate"
        if agg and b.get("aggregate_name") != "median":
            continue
        parts = b.get("run_name", b["name"]).split("/")
        key = tuple(p.split(":", 1)[1] if p.startswith("persons:") else p for p in parts if p != "real_time")
        if key in runs and not agg:
            continue
        runs[key] = b
    return doc, runs

def ms(b, field):
    return b[field] * {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]

doc, ours = load(sys.argv[1])
_, peer = load(sys.argv[2])
ctx = doc.get("context", {})
print(f"host: {ctx.get('num_cpus')} cpus @ {ctx.get('mhz_per_cpu')} MHz, load average {ctx.get('load_avg')}")
print("wall clock (real) and this thread's CPU time; ratio = figure / limit; ok/MISS judged on CPU time,")
print("which a busy machine disturbs less (the wall-clock ratio is printed beside it)\n")

def mark(ok):
    return "ok" if ok else "MISS"

sizes = sorted({k[1] for k in ours if len(k) > 1}, key=int)
terms = ["plain", "pinyin", "initials", "digits"]
print("keystroke over the whole list vs memmem over the names (target <= 2); memmem_all: over every searched column")
print(f"{'persons':>9} {'term':>9} {'found':>7} {'find ms':>8} {'memmem':>8} {'real':>6} {'cpu':>6}     {'all ms':>7} {'cpu':>6}")
for n in sizes:
    for t in terms:
        f, m, a = ours.get(("find", n, t)), ours.get(("memmem", n, t)), ours.get(("memmem_all", n, t))
        if not f or not m:
            continue
        real = ms(f, "real_time") / ms(m, "real_time")
        cpu = ms(f, "cpu_time") / ms(m, "cpu_time")
        all_part = ""
        if a:
            all_part = f"{ms(a, 'cpu_time'):>7.1f} {ms(f, 'cpu_time') / ms(a, 'cpu_time'):>6.2f}"
        print(f"{n:>9} {t:>9} {int(f['found']):>7} {ms(f,'cpu_time'):>8.2f} {ms(m,'cpu_time'):>8.2f} {real:>6.2f} {cpu:>6.2f} {mark(cpu <= 2):>4} {all_part}")

print("\na text that extends the previous one (the rows shown before only), against the same keystroke afresh")
print(f"{'persons':>9} {'term':>9} {'narrow ms':>10} {'find ms':>8} {'ratio':>6}")
for n in sizes:
    for t in terms:
        r, f = ours.get(("narrow", n, t)), ours.get(("find", n, t))
        if r and f:
            print(f"{n:>9} {t:>9} {ms(r,'cpu_time'):>10.2f} {ms(f,'cpu_time'):>8.2f} {ms(r,'cpu_time') / ms(f,'cpu_time'):>6.2f}")

print("\nkeys built on the first find vs the list's retrieve (time target <= 0.5, memory target <= 0.5)")
print(f"{'persons':>9} {'build ms':>9} {'retrieve':>9} {'real':>6} {'cpu':>6}      {'index MB':>9} {'list MB':>8} {'ratio':>6}")
for n in sizes:
    b, r = ours.get(("build", n)), ours.get(("retrieve", n))
    if not b or not r:
        continue
    real = ms(b, "real_time") / ms(r, "real_time")
    cpu = ms(b, "cpu_time") / ms(r, "cpu_time")
    print(f"{n:>9} {ms(b,'cpu_time'):>9.1f} {ms(r,'cpu_time'):>9.1f} {real:>6.2f} {cpu:>6.2f} {mark(cpu <= 0.5):>4}"
          f" {b['index_bytes']/1e6:>9.1f} {b['list_bytes']/1e6:>8.1f} {b['memory_ratio']:>6.2f} {mark(b['memory_ratio'] <= 0.5)}")

print("\nQSortFilterProxyModel::setFilterFixedString vs our keystroke, same run (target: peer >= 10x ours)")
print(f"{'persons':>9} {'term':>9} {'qt found':>8} {'qt ms':>8} {'our found':>9} {'ours ms':>8} {'x real':>7} {'x cpu':>7}")
for n in sorted({k[1] for k in peer if len(k) > 1}, key=int):
    for t in terms:
        q, f = peer.get(("qt_proxy", n, t)), peer.get(("find", n, t))
        if not q or not f:
            continue
        xr = ms(q, "real_time") / ms(f, "real_time")
        xc = ms(q, "cpu_time") / ms(f, "cpu_time")
        print(f"{n:>9} {t:>9} {int(q['found']):>8} {ms(q,'cpu_time'):>8.1f} {int(f['found']):>9} {ms(f,'cpu_time'):>8.2f}"
              f" {xr:>7.1f} {xc:>7.1f} {mark(xc >= 10)}")
PY
