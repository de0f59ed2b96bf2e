#!/usr/bin/env bash
# Sets everything up and runs the demo: creates an embedded SQLite community database with demo
# persons (once), then drives the person picker headless and prints what it did.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
db=${QF_DEMO_DB:-demo.db}
persons=${QF_DEMO_PERSONS:-100000}
[ -f "$db" ] || build/quarnfield db init --db "$db" --demo "$persons"

run() { echo "\$ quarnfield run $*"; build/quarnfield run --db "$db" "$@"; echo; }
run w_selectperson --parm "王秀,personno,personname,birthdate,age" key:dw_1:Down key:dw_1:Down key:dw_1:Enter
run w_selectperson --parm "李,personno,personname" dblclick:dw_1:personname_t dump:dw_1:rowno,personname,sex key:dw_1:Escape
run w_selectperson --parm "无此人,personno" 
run w_selectperson --parm "无此人,personno,0"
run w_selectperson --parm "O'Neil,personno"
