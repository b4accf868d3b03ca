#!/usr/bin/env bash
# Whole-process cost of a door run on a 100-door list, against a small C
# program that does only the run's unavoidable work (bench/yardstick.c) and,
# for context, against cp of the same five files. The three take turns, run
# after run; prints each one's median time and the median ratios. Figures
# only: nothing here passes or fails.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${BUILD_DIR:-$source_dir/build}
runs=${RUNS:-100}
cmake -S "$source_dir" -B "$build_dir" >/dev/null
cmake --build "$build_dir" -j --target tavrell >/dev/null
exe="$(cd "$build_dir" && pwd)/tavrell"
yardstick="$(cd "$build_dir" && pwd)/yardstick"
${CC:-cc} -O2 -static -o "$yardstick" "$source_dir/bench/yardstick.c"

dir=$(mktemp -d "${TMPDIR:-/tmp}/tavrell-bench.XXXXXX")
trap 'rm -rf "$dir"' EXIT
cd "$dir"
mkdir data node1 menus copy
printf 'DATA\r\nNODE1\\DOOR.SYS\r\nMENUS\\DOORS.RIP\r\nMENUS\\DOORS.TXT\r\n' > trcfg.001
for n in $(seq 1 100); do
  printf 'Door number %s\r\nCALLER %s\r\n %s \r\nYes\r\n12-06\r\n14:05\r\n' "$n" "$n" "$n"
done > data/tavrell.dat
for n in $(seq 1 52); do
  case $n in 2) echo -n 38400 ;; 10) echo -n 'JOHN Q CALLER' ;; 20) echo -n RIP ;; *) echo -n X ;; esac
  printf '\r\n'
done > node1/door.sys
"$exe" '*05' >/dev/null  # makes the menus and the lock file, so all three find them

# Sets `took` to the microseconds a command takes, from bash starting it to
# bash seeing it end; no subshell, so only the command's own process is timed.
took() {
  local start=${EPOCHREALTIME/./}
  "$@" >/dev/null
  took=$((${EPOCHREALTIME/./} - start))
}

: >tavrell.us; : >yardstick.us; : >copy.us; : >ratio.yardstick; : >ratio.copy
for i in $(seq "$runs"); do
  # Turns alternate, so neither side always runs right after the other.
  for side in $( ((i % 2)) && echo tavrell yardstick copy || echo copy yardstick tavrell); do
    case $side in
      tavrell) took "$exe" '*05'; t=$took ;;
      yardstick) took "$yardstick"; y=$took ;;
      copy) took cp trcfg.001 node1/door.sys data/tavrell.dat menus/DOORS.RIP menus/DOORS.TXT copy/; c=$took ;;
    esac
  done
  echo "$t" >>tavrell.us; echo "$y" >>yardstick.us; echo "$c" >>copy.us
  echo "$t / $y" | bc -l >>ratio.yardstick
  echo "$t / $c" | bc -l >>ratio.copy
done

median() { sort -g "$1" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
printf 'tavrell door run:     %7.3f ms (median of %d runs)\n' "$(echo "$(median tavrell.us) / 1000" | bc -l)" "$runs"
printf 'yardstick:            %7.3f ms\n' "$(echo "$(median yardstick.us) / 1000" | bc -l)"
printf 'cp of its five files: %7.3f ms\n' "$(echo "$(median copy.us) / 1000" | bc -l)"
printf 'tavrell / yardstick:  %7.2f (median of the run-by-run ratios)\n' "$(median ratio.yardstick)"
printf 'tavrell / cp:         %7.2f\n' "$(median ratio.copy)"
