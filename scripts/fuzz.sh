#!/usr/bin/env bash
# Builds the libFuzzer targets (preset "fuzz": clang, ASan + UBSan) and runs each for a while over
# its seed corpus, tests/fuzz/corpus/<target>/. New inputs go to a scratch directory, never into
# the repository. Fails on any crash, sanitizer report, leak, timeout or running out of memory, and
# keeps the scratch directory then (the failing input is in its artifacts/). Prints per target the
# executions reached.
#
#   scripts/fuzz.sh [SECONDS_PER_TARGET [TARGET...]]    # default 60 s each, all targets
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
shift || true
all_targets=(fuzz_expression fuzz_properties fuzz_like fuzz_text_functions fuzz_action fuzz_object_parameter)
targets=("$@")
((${#targets[@]})) || targets=("${all_targets[@]}")

if ! command -v clang++ >/dev/null; then
  echo "fuzz.sh: clang++ not found (Debian packages clang and libclang-rt-14-dev; scripts/setup.sh installs them)" >&2
  exit 1
fi

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target "${targets[@]}"

work=$(mktemp -d "${TMPDIR:-/tmp}/qf-fuzz.XXXXXX")
mkdir -p "$work/artifacts"
export UBSAN_OPTIONS=print_stacktrace=1
failed=()
summary=()
for t in "${targets[@]}"; do
  mkdir -p "$work/corpus/$t"
  log="$work/$t.log"
  echo "== $t: ${seconds}s"
  status=0
  # The scratch corpus comes first: libFuzzer writes what it finds into the first directory only.
  build-fuzz/"$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
    -print_final_stats=1 -artifact_prefix="$work/artifacts/$t-" \
    "$work/corpus/$t" "tests/fuzz/corpus/$t" >"$log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  summary+=("$(printf '%-24s %12s executions' "$t" "${runs:-?}")")
  if ((status != 0)); then
    failed+=("$t")
    echo "$t FAILED (exit $status); the end of its log:" >&2
    tail -n 40 "$log" >&2
  fi
done

echo
printf '%s\n' "${summary[@]}"
if ((${#failed[@]})); then
  echo "fuzz.sh: findings in ${failed[*]}; logs and inputs kept in $work" >&2
  exit 1
fi
rm -rf "$work"
