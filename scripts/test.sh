#!/usr/bin/env bash
# Sets everything up, then runs the whole test suite: once on the normal build (warnings are errors,
# clang-tidy finds nothing), the fuzz targets for a short while each, and the suite once more under
# AddressSanitizer and UBSan.
set -euo pipefail
cd "$(dirname "$0")/.."

export QF_WERROR=1
bash scripts/setup.sh
ctest --preset default
bash scripts/tidy.sh build
bash scripts/fuzz.sh "${QF_FUZZ_SECONDS:-30}"

cmake --preset asan -DQF_WERROR=ON
cmake --build --preset asan
ctest --preset asan
