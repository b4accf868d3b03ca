#!/usr/bin/env bash
# Builds tavrell and runs one door run, "*03 /NR", on a copy of the example
# installation, so the files in the repository never change. It lists the
# menus and the two copies of the text menu in other hosts' codes; where
# tavrell-view is built, it then shows the text menu and draws both menus as
# pictures. Last, the sysop's check says what the next door run would do.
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

echo
echo "\$ tavrell --check"
"$source_dir/build/tavrell" --check || status=$?
exit "$status"
