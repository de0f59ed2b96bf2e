#!/usr/bin/env bash
# A throw-away PostgreSQL server for the tests and benchmarks.
#
#   scripts/pg_test_server.sh start URL_FILE   initdb into a new temporary directory, start the
#                                              server on a Unix socket there, create the database
#                                              quarnfield_test (UTF-8, C.UTF-8, pg_trgm) and write
#                                              its URL into URL_FILE (and print it)
#   scripts/pg_test_server.sh stop URL_FILE    stop that server, delete its directory and URL_FILE
#
# The server listens on no TCP port, only on the socket in its own directory, so several can run
# side by side. It is tuned for tests (no fsync, minimal WAL): its data does not survive a crash.
# Run as root, it runs the server as the system user qfpg (created when missing), because
# postgres refuses to run as root.
set -euo pipefail

usage() {
  echo "usage: $0 start|stop URL_FILE" >&2
  exit 2
}
[ $# -eq 2 ] || usage
action=$1
url_file=$2

pg_bin() {
  local dir
  for dir in /usr/lib/postgresql/*/bin; do
    [ -x "$dir/postgres" ] && { echo "$dir"; return; }
  done
  command -v pg_ctl >/dev/null && { dirname "$(command -v pg_ctl)"; return; }
  echo "$0: no PostgreSQL server found (install postgresql and postgresql-contrib)" >&2
  exit 1
}

# Runs a command as the server's user.
as_server_user() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u qfpg -- "$@"
  else
    "$@"
  fi
}

case "$action" in
start)
  # A server an earlier run left behind (a run stopped half-way) goes first.
  [ -f "$url_file" ] && bash "$0" stop "$url_file"
  bin=$(pg_bin)
  user=$(id -un)
  if [ "$(id -u)" -eq 0 ]; then
    id -u qfpg >/dev/null 2>&1 || useradd --system --no-create-home --shell /usr/sbin/nologin qfpg
    user=qfpg
  fi
  # Short path: a Unix socket path may hold about 100 bytes.
  dir=$(mktemp -d /tmp/qf-pg.XXXXXX)
  [ "$(id -u)" -eq 0 ] && chown qfpg "$dir"
  chmod 700 "$dir"
  # C.UTF-8 sorts by code point (as SQLite does) and classifies Chinese characters as letters,
  # which pg_trgm needs to build trigrams of Chinese names.
  if ! as_server_user "$bin/initdb" -D "$dir/data" -U "$user" --auth=trust --encoding=UTF8 --locale=C.UTF-8 \
      >"$dir/initdb.log" 2>&1; then
    cat "$dir/initdb.log" >&2
    rm -rf "$dir"
    exit 1
  fi
  cat >>"$dir/data/postgresql.conf" <<EOF
listen_addresses = ''
unix_socket_directories = '$dir'
port = 5432
fsync = off
synchronous_commit = off
full_page_writes = off
wal_level = minimal
max_wal_senders = 0
max_connections = 200
shared_buffers = 256MB
maintenance_work_mem = 256MB
timezone = 'UTC'
EOF
  if ! as_server_user "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 start >/dev/null; then
    cat "$dir/server.log" >&2
    rm -rf "$dir"
    exit 1
  fi
  url="postgresql:///quarnfield_test?host=$dir&port=5432&user=$user"
  as_server_user "$bin/psql" -X -q -v ON_ERROR_STOP=1 -h "$dir" -p 5432 -U "$user" -d postgres \
    -c "CREATE DATABASE quarnfield_test ENCODING 'UTF8' LC_COLLATE 'C.UTF-8' LC_CTYPE 'C.UTF-8' TEMPLATE template0" \
    >/dev/null
  # Created here once, in a schema of its own: the test databases (each a schema) search it after
  # their own and never public, so tables someone made there stay out of their way.
  as_server_user "$bin/psql" -X -q -v ON_ERROR_STOP=1 -h "$dir" -p 5432 -U "$user" -d quarnfield_test \
    -c "CREATE SCHEMA extensions" -c "CREATE EXTENSION pg_trgm SCHEMA extensions" >/dev/null
  echo "$url" >"$url_file"
  echo "$url"
  ;;
stop)
  [ -f "$url_file" ] || exit 0
  url=$(cat "$url_file")
  dir=${url#*host=}
  dir=${dir%%&*}
  case "$dir" in
  /tmp/qf-pg.*) ;;
  *)
    echo "$0: $url_file does not name a server this script started" >&2
    exit 1
    ;;
  esac
  if [ -d "$dir/data" ]; then
    bin=$(pg_bin)
    as_server_user "$bin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$dir"
  rm -f "$url_file"
  ;;
*)
  usage
  ;;
esac
