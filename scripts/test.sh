#!/usr/bin/env bash
# Sets everything up, then runs the whole test suite: once on the normal build and once more
# under AddressSanitizer and UBSan.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
ctest --preset default

cmake --preset asan
cmake --build --preset asan
ctest --preset asan
