#!/usr/bin/env bash
# Whole-process cost of a door run on a 100-door list against copying the
# same files with cp: prints both times per run and their ratio.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${BUILD_DIR:-$source_dir/build}
runs=${RUNS:-200}
cmake -S "$source_dir" -B "$build_dir" >/dev/null
cmake --build "$build_dir" -j --target tavrell >/dev/null
exe="$(cd "$build_dir" && pwd)/tavrell"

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
"$exe" '*05' /BD >/dev/null  # make the menus once, so cp has them to copy

seconds() { date +%s.%N; }
start=$(seconds)
for _ in $(seq "$runs"); do "$exe" '*05' >/dev/null; done
tavrell_time=$(echo "$(seconds) - $start" | bc -l)

start=$(seconds)
for _ in $(seq "$runs"); do
  cp trcfg.001 node1/door.sys data/tavrell.dat menus/DOORS.RIP menus/DOORS.TXT copy/
done
copy_time=$(echo "$(seconds) - $start" | bc -l)

printf 'tavrell run:      %8.3f ms per run (%d runs)\n' "$(echo "$tavrell_time * 1000 / $runs" | bc -l)" "$runs"
printf 'cp of its files:  %8.3f ms per run\n' "$(echo "$copy_time * 1000 / $runs" | bc -l)"
printf 'ratio:            %8.2f\n' "$(echo "$tavrell_time / $copy_time" | bc -l)"
