#!/usr/bin/env bash
# Builds tavrell and runs one door run, "*03 /NR", on a copy of the example
# installation, so the files in the repository never change. It lists the
# menus and the two copies of the text menu in other hosts' codes; where
# tavrell-view is built, it then shows the text menu and draws both menus as
# pictures; where tavrell-stats is built, it shows the run's use in the
# history and prints the report of the example's three months, to
# 2026-12-06, and draws its chart. Last, the sysop's check says what the next
# door run would do.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
cmake -S "$source_dir" -B "$source_dir/build" >/dev/null
cmake --build "$source_dir/build" -j >/dev/null

run_dir=$(mktemp -d "${TMPDIR:-/tmp}/tavrell-example.XXXXXX")
cp -r "$source_dir/examples/bbs/." "$run_dir"
cd "$run_dir"
echo "\$ tavrell '*03' /NR      (in $run_dir)"
status=0
"$source_dir/build/tavrell" '*03' /NR || status=$?
echo "exit status $status"
echo
echo "door list:  $run_dir/data/tavrell.dat"
echo "drop file:  $run_dir/node1/door.sys (line 20: $(sed -n 20p node1/door.sys | tr -d '\r'))"
echo "RIP menu:   $run_dir/menus/DOORS.RIP"
echo "text menu:  $run_dir/menus/DOORS.TXT"
echo "copies of the text menu in other hosts' codes (doc/hosts.md):"
echo "  ANSI:       $run_dir/menus/DOORS.ANS (plain ANSI, for ENiGMA or any host's .ans)"
echo "  Synchronet: $run_dir/menus/DOORS.MSG (Ctrl-A codes, for Synchronet's text/menu/)"

view="$source_dir/build/tavrell-view"
if [ "$status" -eq 0 ] && [ -x "$view" ]; then
  echo
  echo "\$ tavrell-view menus/DOORS.TXT"
  "$view" menus/DOORS.TXT
  echo
  "$view" --png "$run_dir/menus/DOORS-RIP.png" menus/DOORS.RIP
  "$view" --png "$run_dir/menus/DOORS-TXT.png" menus/DOORS.TXT
  "$view" --png "$run_dir/menus/DOORS-ANS.png" menus/DOORS.ANS
  "$view" --png "$run_dir/menus/DOORS-MSG.png" menus/DOORS.MSG
  echo "pictures:   $run_dir/menus/DOORS-RIP.png (page 1 of the RIP menu)"
  echo "            $run_dir/menus/DOORS-TXT.png (page 1 of the text menu)"
  echo "            $run_dir/menus/DOORS-ANS.png, DOORS-MSG.png (page 1 of each copy)"
  echo "(tavrell-view menus/DOORS.MSG shows the Synchronet copy as a caller sees it)"
fi
stats="$source_dir/build/tavrell-stats"
if [ "$status" -eq 0 ] && [ -x "$stats" ]; then
  echo
  echo "history:    $run_dir/data/history.csv (this run's use is its last line:)"
  tail -n 1 data/history.csv
  echo
  # The example's months end on 2026-12-06, so its 30 days end there too
  # (and this run's use, of today, is after them).
  echo "\$ tavrell-stats --until 2026-12-06 trcfg.001"
  "$stats" --until 2026-12-06 trcfg.001
  if "$stats" --until 2026-12-06 --png "$run_dir/chart.png" --html "$run_dir/report.html" \
    trcfg.001 >/dev/null 2>&1; then
    echo "chart:      $run_dir/chart.png (uses per door per month)"
  else
    "$stats" --until 2026-12-06 --html "$run_dir/report.html" trcfg.001 >/dev/null
  fi
  echo "page:       $run_dir/report.html (tables and chart, one standalone file)"
fi

echo
echo "\$ tavrell --check"
"$source_dir/build/tavrell" --check || status=$?
exit "$status"
