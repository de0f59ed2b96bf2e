#!/usr/bin/env bash
# Runs the GUI benchmarks once and prints the figures that matter with their ratios: our engine
# beside QSqlQueryModel + QSortFilterProxyModel over the same query, and the picker's first frame,
# scrolling and closing over a million persons against their budgets (50 ms, one frame, 0.5 s).
# Usage: bash bench/gui/gui_compare.sh [BUILD_DIR]   (QF_GUI_BENCH_PERSONS=N for a smaller run)
set -euo pipefail
build=${1:-build}
bin="$build/bench_gui"
[ -x "$bin" ] || { echo "no $bin: build the benchmarks first (cmake --build $build --target bench_gui)" >&2; exit 1; }
csv=$(mktemp)
trap 'rm -f "$csv"' EXIT
status=0
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$bin" --benchmark_format=csv >"$csv.raw" 2>/dev/null || status=$?
grep -E '^"?[A-Za-z]' "$csv.raw" >"$csv" || true
rm -f "$csv.raw"
[ "$status" = 0 ] || echo "(bench_gui exited with status $status; figures below are those it printed)" >&2
awk -F, '
  NR == 1 { for (i = 1; i <= NF; i++) if ($i == "real_time") rt = i; next }
  { name = $1; gsub(/"/, "", name); sub(/\/iterations:.*/, "", name); t[name] = $rt + 0 }
  function ratio(a, b) { return (t[b] > 0) ? sprintf("%.1fx", t[a] / t[b]) : "n/a" }
  END {
    printf "%-42s %12s\n", "benchmark", "ms"
    for (n in t) printf "%-42s %12.2f\n", n, t[n] | "sort"
    close("sort")
    print ""
    printf "fetch all rows:    QSqlQueryModel %9.1f ms / engine retrieve %9.1f ms = %s\n", t["Qt_FetchAll"], t["Engine_Retrieve"], ratio("Qt_FetchAll", "Engine_Retrieve")
    printf "substring filter:  proxy fixed string %6.1f ms / engine scan %9.1f ms = %s (engine filter %.1f ms: %s)\n", t["Qt_ProxyFilterFixedString"], t["Engine_SubstringScan"], ratio("Qt_ProxyFilterFixedString", "Engine_SubstringScan"), t["Engine_Filter"], ratio("Qt_ProxyFilterFixedString", "Engine_Filter")
    printf "sort by a column:  proxy sort %12.1f ms / engine sort %9.1f ms = %s\n", t["Qt_ProxySortByColumn"], t["Engine_SortByColumn"], ratio("Qt_ProxySortByColumn", "Engine_SortByColumn")
    printf "picker first frame after retrieve: %.1f ms (budget 50 ms)\n", t["GuiPicker_FirstFrameAfterRetrieve"]
    printf "picker scroll anywhere + paint:    %.1f ms per jump\n", t["GuiPicker_ScrollAnywhere"]
    printf "picker arrow key + paint:          %.1f ms\n", t["GuiPicker_ArrowKeyToNextRow"]
    printf "picker close:                      %.1f ms (budget 500 ms)\n", t["GuiPicker_Close"]
  }' "$csv"
