#!/usr/bin/env bash
# Whole-process cost of a door run on a 100-door list, against a small C
# program that does only the run's unavoidable work (bench/yardstick.c) and,
# for context, against cp of the same five files. The three take turns, run
# after run; prints each one's median time and the median ratios. Then the
# same door run on 16 nodes at once against 16 yardsticks at once, the time
# until the last of them ends. Figures only: nothing here passes or fails.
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
nodes=16
for n in $(seq 1 $nodes); do
  printf 'DATA\r\nNODE%s\\DOOR.SYS\r\nMENUS\\DOORS.RIP\r\nMENUS\\DOORS.TXT\r\n' "$n" >"$(printf 'trcfg.%03d' "$n")"
done
for n in $(seq 1 100); do
  printf 'Door number %s\r\nCALLER %s\r\n %s \r\nYes\r\n12-06\r\n14:05\r\n' "$n" "$n" "$n"
done > data/tavrell.dat
for n in $(seq 1 52); do
  case $n in 2) echo -n 38400 ;; 10) echo -n 'JOHN Q CALLER' ;; 20) echo -n RIP ;; *) echo -n X ;; esac
  printf '\r\n'
done > node1/door.sys
for n in $(seq 2 $nodes); do mkdir "node$n" && cp node1/door.sys "node$n/"; done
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

# All nodes at once, each its own process started by bash, until the last ends.
tavrell_nodes() { for n in $(seq 1 $nodes); do "$exe" '*05' "#$n" >/dev/null & done; wait; }
yardstick_nodes() { for n in $(seq 1 $nodes); do "$yardstick" "$n" & done; wait; }
: >tavrell16.us; : >yardstick16.us; : >ratio16.yardstick
for i in $(seq "${RUNS16:-$(( (runs + 3) / 4 ))}"); do
  for side in $( ((i % 2)) && echo tavrell yardstick || echo yardstick tavrell); do
    case $side in
      tavrell) took tavrell_nodes; t=$took ;;
      yardstick) took yardstick_nodes; y=$took ;;
    esac
  done
  echo "$t" >>tavrell16.us; echo "$y" >>yardstick16.us
  echo "$t / $y" | bc -l >>ratio16.yardstick
done

median() { sort -g "$1" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
printf 'tavrell door run:     %7.3f ms (median of %d runs)\n' "$(echo "$(median tavrell.us) / 1000" | bc -l)" "$runs"
printf 'yardstick:            %7.3f ms\n' "$(echo "$(median yardstick.us) / 1000" | bc -l)"
printf 'cp of its five files: %7.3f ms\n' "$(echo "$(median copy.us) / 1000" | bc -l)"
printf 'tavrell / yardstick:  %7.2f (median of the run-by-run ratios)\n' "$(median ratio.yardstick)"
printf 'tavrell / cp:         %7.2f\n' "$(median ratio.copy)"
printf '%d nodes at once, door runs: %7.3f ms (median of %d rounds)\n' "$nodes" "$(echo "$(median tavrell16.us) / 1000" | bc -l)" "$(wc -l <tavrell16.us)"
printf '%d nodes at once, yardsticks: %6.3f ms\n' "$nodes" "$(echo "$(median yardstick16.us) / 1000" | bc -l)"
printf 'tavrell / yardstick, %d nodes: %5.2f\n' "$nodes" "$(median ratio16.yardstick)"
