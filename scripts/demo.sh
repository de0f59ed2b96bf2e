#!/usr/bin/env bash
# Sets everything up and runs the demo on an embedded SQLite community database (created once with
# demo persons). With a display it opens the desktop demo host; without one it drives the dialogs
# headless, prints what they did, and writes screenshots to out/screenshots/.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
db=${QF_DEMO_DB:-demo.db}
persons=${QF_DEMO_PERSONS:-100000}
[ -f "$db" ] || build/quarnfield db init --db "$db" --demo "$persons"

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then exec build/quarnfield gui --db "$db"; fi

export QT_QPA_PLATFORM=offscreen
shots=out/screenshots
mkdir -p "$shots"
run() { echo "\$ quarnfield run $*"; build/quarnfield run --db "$db" "$@"; echo; }
run w_selectperson --parm "王秀,personno,personname,birthdate,age" key:dw_1:Down key:dw_1:Down \
    --screenshot "$shots/w_selectperson.png" key:dw_1:Enter
run w_selectperson --parm "李,personno,personname" dblclick:dw_1:personname_t key:dw_1:Escape
run w_selectperson --parm "无此人,personno"
run w_selectperson --parm "O'Neil,personno"
run w_selectcompany --parm "公司,compno,compname" key:dw_1:Down --screenshot "$shots/w_selectcompany.png"
run w_selecthostname --parm "王,rprno,hostname" --screenshot "$shots/w_selecthostname.png" key:dw_1:Enter
run w_multiselect --parm-json '{"s_dw":"dddw_gb_polity","s_str":"中国共产党党员","b_group":false}' \
    check:dw_multiselect:2 --screenshot "$shots/w_multiselect.png" click:p_ok
run w_multiselect_floor --parm-json '{"s_dw":"dddw_building_select","s_filter":"buildingno = 1"}' \
    check:dw_multiselect:5 check:dw_multiselect:6 --screenshot "$shots/w_multiselect_floor.png" click:p_ok
run w_globalparm --user 枢务长 --screenshot "$shots/w_globalparm.png" close
echo "screenshots: $shots/"
