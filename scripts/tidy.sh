#!/usr/bin/env bash
# Runs clang-tidy (checks in .clang-tidy) over every source of ours in a configured build directory
# and fails on any finding. Usage: scripts/tidy.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
[ -f "$build/compile_commands.json" ] || { echo "$0: $build/compile_commands.json missing (configure first)" >&2; exit 2; }

# Tracked sources only (moc output and generated tables are not ours); tests and benchmarks are left out.
mapfile -t sources < <(git ls-files '*.cpp' | grep -Ev '^(tests|bench)/')
src=$(pwd)
header_filter="^$src/(app|input|host|multiselect|parameters|pickers|dataobjects|runtime|ui)/"
run-clang-tidy -quiet -p "$build" -j "$(nproc)" -header-filter="$header_filter" "${sources[@]/#/$src/}" \
  > "$build/tidy.log" 2>&1 || status=$?
grep -E '(warning|error):' "$build/tidy.log" | sort -u || true
if [ "${status:-0}" -ne 0 ]; then
  echo "clang-tidy: findings above (full log: $build/tidy.log)" >&2
  exit 1
fi
echo "clang-tidy: no findings in ${#sources[@]} files"
