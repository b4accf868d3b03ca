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
# Unpacked into a folder, the programs stand in that folder itself.
unpacked=$scratch
for wanted in tavrell.exe tavrell-stats.exe README.txt HOSTS.txt example/trcfg.001 example/data/tavrell.dat; do
  [ -e "$unpacked/$wanted" ] || { echo "the zip lacks $wanted at its top"; exit 1; }
done
[ -d "$unpacked/example/menus" ] || { echo "the zip lacks the example's menus folder"; exit 1; }
if find "$unpacked" -name '.*' | grep -q .; then
  echo "the zip holds hidden files:"; find "$unpacked" -name '.*'; exit 1
fi
# README.txt is plain text for Notepad that names only what the zip holds.
readme=$unpacked/README.txt
if grep -q $'[^\r]$' "$readme" || ! grep -q $'\r$' "$readme"; then
  echo "README.txt has lines without CR LF"; exit 1
fi
for foreign in '](' '.md' '.png' 'tavrell-view' 'apt-get' '(1)' 'Debian' '/usr/'; do
  if grep -nF -- "$foreign" "$readme"; then
    echo "README.txt names $foreign, which the zip lacks"
    exit 1
  fi
done
for named in $(grep -oE '[A-Za-z][A-Za-z0-9_-]*\.(exe|txt)\b' "$readme" | sort -u); do
  [ "$named" = lord.exe ] && continue  # the door a batch file starts
  find "$unpacked" -maxdepth 1 -iname "$named" | grep -q . ||
    { echo "README.txt names $named, which the zip lacks"; exit 1; }
done
for named in $(grep -oE 'example\\[A-Za-z0-9_.\\]*' "$readme" | sort -u); do
  path=$(printf '%s' "$named" | tr '\\' /)
  [ -e "$unpacked/$path" ] || { echo "README.txt names $named, which the zip lacks"; exit 1; }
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
