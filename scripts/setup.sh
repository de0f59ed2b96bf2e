#!/usr/bin/env bash
# Installs what the build, the tests and the demo need (Debian packages, as root), then builds.
# Safe to run again: apt-get skips what is installed and the build is incremental.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  build-essential cmake pkg-config
  libsqlite3-dev libicu-dev nlohmann-json3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  # The command-line parser of the quarnfield program's db, run and gui commands (header-only).
  libcli11-dev
  # PostgreSQL: libpq for the server backend; the server and its contrib modules (pg_trgm) for
  # the throw-away server the tests and benchmarks start (scripts/pg_test_server.sh).
  libpq-dev postgresql postgresql-contrib
  # The desktop front end: Qt 6 Widgets, SVG (our icons), SQL with SQLite (the GUI benchmark's
  # comparison), the offscreen platform (screenshots and GUI tests without a display), and a CJK
  # font so that Chinese never shows as boxes.
  qt6-base-dev qt6-svg-dev libqt6sql6-sqlite qt6-qpa-plugins fonts-noto-cjk
  # The test command holds every source to clang-tidy's checks (scripts/tidy.sh).
  clang-tidy
  # The find in lists: its pinyin and Traditional/Simplified tables are generated at build time
  # (by a Python script) from the Unihan database that unicode-data ships.
  unicode-data python3
  # The fuzz targets (scripts/fuzz.sh): clang with its libFuzzer and sanitizer runtimes.
  clang libclang-rt-14-dev
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# QF_WERROR=1 (the test command sets it) turns warnings in our own code into errors.
cmake --preset default ${QF_WERROR:+-DQF_WERROR=ON}
cmake --build --preset default
