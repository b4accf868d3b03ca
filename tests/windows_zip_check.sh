#!/usr/bin/env bash
# Unpacks the Windows .zip that cpack built and runs the unpacked tavrell.exe
# on the unpacked example under Wine: Init mode, then a door run, then the
# unpacked tavrell-stats.exe's report of it.
#
#   WINE=... bash tests/windows_zip_check.sh BUILD_DIR
set -euo pipefail

zip=$(ls "$(realpath "$1")"/tavrell-*-windows-x86_64.zip)
wine=${WINE:-wine64}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

(cd "$scratch" && cmake -E tar xf "$zip")
unpacked=$(dirname "$(find "$scratch" -name tavrell.exe | head -1)")
for wanted in tavrell.exe tavrell-stats.exe README.txt HOSTS.txt example/trcfg.001 example/data/tavrell.dat; do
  [ -e "$unpacked/$wanted" ] || { echo "the zip lacks $wanted"; exit 1; }
done
# The README's links lead to the files beside it in the zip.
bash "$(dirname "$(realpath "$0")")/installed_links_check.sh" "$unpacked/README.txt" "$unpacked/HOSTS.txt"
cd "$unpacked/example"
"$wine" ../tavrell.exe | tr -d '\r' >"$scratch/init.out"
grep -q "Door Number  0  Updated" "$scratch/init.out"
"$wine" ../tavrell.exe '*03' | tr -d '\r' >"$scratch/run.out"
grep -q "Door Number  3  Updated" "$scratch/run.out"
grep -q "JOHN Q CALLER" data/tavrell.dat
grep -q "Barren Realms Elite" menus/DOORS.TXT
grep -q "Barren Realms Elite" menus/DOORS.RIP
grep -q "Barren Realms Elite" menus/DOORS.ANS
grep -q "Barren Realms Elite" menus/DOORS.MSG
# The report, without its chart on Windows, counts the run's use.
"$wine" ../tavrell-stats.exe --caller 'JOHN Q CALLER' --door 3 --csv trcfg.001 | tr -d '\r' |
  grep -q '^3,Barren Realms Elite,'
"$wine" ../tavrell-stats.exe --html report.html trcfg.001 >/dev/null
grep -q '<table id="doors">' report.html
echo "windows zip check: $(basename "$zip") unpacks, and its tavrell.exe runs its example"
