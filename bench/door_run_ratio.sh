#!/usr/bin/env bash
# The figures of a door run against a small C program that does only the
# run's unavoidable work (bench/yardstick.c), side by side in one run:
# - wall time on a disk, the two taking turns run after run (and cp of the
#   same five files for context), then 16 nodes at once against 16
#   yardsticks at once, the time until the last of them ends;
# - on a RAM disk (or a temporary folder where no RAM disk is), where a
#   flush costs next to nothing and only the programs' own work is left:
#   CPU time and page faults (perf stat), and the instructions of one run of
#   each (valgrind), for 1, 10 and 100 doors.
# A benchmark, not a test: it judges nothing but a wall ratio far outside
# the machine's noise (over LIMIT, 1.25), on which it ends with status 1.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${BUILD_DIR:-$source_dir/build}
runs=${RUNS:-100}
rounds16=${RUNS16:-$(((runs + 3) / 4))}
cpu_runs=${CPU_RUNS:-30}
limit=${LIMIT:-1.25}
nodes=16
cmake -S "$source_dir" -B "$build_dir" >/dev/null
cmake --build "$build_dir" -j8 --target tavrell >/dev/null
${CC:-cc} -O2 -static -o "$build_dir/yardstick" "$source_dir/bench/yardstick.c"

disk=$(mktemp -d "${TMPDIR:-/tmp}/tavrell-bench.XXXXXX")
ram_root=/dev/shm
[ -d "$ram_root" ] && [ -w "$ram_root" ] || ram_root=${TMPDIR:-/tmp}
ram=$(mktemp -d "$ram_root/tavrell-bench.XXXXXX")
trap 'rm -rf "$disk" "$ram"' EXIT

# Both programs run as an installation holds them: copied in one go, as a
# package or an install step writes them. As the linker leaves a file, in
# pieces, the system keeps its pages otherwise, and the same program starts
# measurably slower (some 10% of a door run on a RAM disk here), which would
# time the build tree rather than the program.
mkdir "$disk/bin"
cp "$build_dir/tavrell" "$build_dir/yardstick" "$disk/bin/"
exe=$disk/bin/tavrell
yardstick=$disk/bin/yardstick

# An installation of `doors` doors and 16 nodes in `dir`, its menus and lock
# file made by a first run, so that every program finds them.
lay_out() {
  local dir=$1 doors=$2 n
  mkdir -p "$dir/data" "$dir/menus" "$dir/copy"
  for n in $(seq 1 $nodes); do
    printf 'DATA\r\nNODE%s\\DOOR.SYS\r\nMENUS\\DOORS.RIP\r\nMENUS\\DOORS.TXT\r\n' "$n" \
      >"$dir/$(printf 'trcfg.%03d' "$n")"
  done
  for n in $(seq 1 "$doors"); do
    printf 'Door number %s\r\nCALLER %s\r\n %s \r\nYes\r\n12-06\r\n14:05\r\n' "$n" "$n" "$n"
  done >"$dir/data/tavrell.dat"
  mkdir -p "$dir/node1"
  for n in $(seq 1 52); do
    case $n in 2) echo -n 38400 ;; 10) echo -n 'JOHN Q CALLER' ;; 20) echo -n RIP ;; *) echo -n X ;; esac
    printf '\r\n'
  done >"$dir/node1/door.sys"
  for n in $(seq 2 $nodes); do mkdir -p "$dir/node$n" && cp "$dir/node1/door.sys" "$dir/node$n/"; done
  (cd "$dir" && "$exe" '*01' >/dev/null)
}

lay_out "$disk/doors100" 100
for doors in 1 10 100; do lay_out "$ram/doors$doors" "$doors"; done

median() { sort -g "$1" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ms() { echo "$1 / 1000" | bc -l; }

# Sets `took` to the microseconds a command takes, from bash starting it to
# bash seeing it end; no subshell, so only the command's own process is timed.
took() {
  local start=${EPOCHREALTIME/./}
  "$@" >/dev/null
  took=$((${EPOCHREALTIME/./} - start))
}

# Wall time on the disk, one run at a time; turns alternate, so neither side
# always runs right after the other.
cd "$disk/doors100"
: >tavrell.us; : >yardstick.us; : >copy.us; : >ratio.yardstick; : >ratio.copy
for i in $(seq "$runs"); do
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
for i in $(seq "$rounds16"); do
  for side in $( ((i % 2)) && echo tavrell yardstick || echo yardstick tavrell); do
    case $side in
      tavrell) took tavrell_nodes; t=$took ;;
      yardstick) took yardstick_nodes; y=$took ;;
    esac
  done
  echo "$t" >>tavrell16.us; echo "$y" >>yardstick16.us
  echo "$t / $y" | bc -l >>ratio16.yardstick
done
wall_ratio=$(median ratio.yardstick)
wall16_ratio=$(median ratio16.yardstick)

# CPU milliseconds and page faults of one run, the mean of `cpu_runs` runs,
# as perf stat counts them; "-" where it cannot.
perf_counts() {
  local out
  if out=$(perf stat -x, -r "$cpu_runs" -e task-clock,page-faults "$@" 2>&1 >/dev/null) &&
    grep -q '^[0-9.]*,msec,task-clock' <<<"$out"; then
    awk -F, '$3 == "task-clock" { cpu = $1 } $3 == "page-faults" { faults = $1 }
             END { printf "%.3f %d\n", cpu, faults }' <<<"$out"
  else
    echo "- -"
  fi
}

# The instructions of one run, as valgrind counts them; "-" without it.
instructions() {
  command -v valgrind >/dev/null 2>&1 || { echo -; return; }
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}

ratio() { if [ "$1" = - ] || [ "$2" = - ]; then echo -; else printf '%.2f' "$(echo "$1 / $2" | bc -l)"; fi; }

declare -A cpu faults ir
for doors in 1 10 100; do
  cd "$ram/doors$doors"
  read -r cpu[t$doors] faults[t$doors] < <(perf_counts "$exe" '*01')
  read -r cpu[y$doors] faults[y$doors] < <(perf_counts "$yardstick")
  ir[t$doors]=$(instructions "$exe" '*01')
  ir[y$doors]=$(instructions "$yardstick")
done

cd "$disk/doors100"
printf '\nA door run against the yardstick, %s (%s)\n' "$(date -u +%Y-%m-%d)" "$(uname -m)"
printf '%-44s %12s %12s %7s\n' "100 doors" tavrell yardstick ratio
printf '%-44s %9.3f ms %9.3f ms %7.2f\n' "wall, disk, one at a time (median of $runs)" \
  "$(ms "$(median tavrell.us)")" "$(ms "$(median yardstick.us)")" "$wall_ratio"
printf '%-44s %9.3f ms %9.3f ms %7.2f\n' "wall, disk, $nodes nodes at once (median of $rounds16)" \
  "$(ms "$(median tavrell16.us)")" "$(ms "$(median yardstick16.us)")" "$wall16_ratio"
printf '%-44s %9.3f ms %9.3f ms %7.2f\n' "wall, disk, against cp of its five files" \
  "$(ms "$(median tavrell.us)")" "$(ms "$(median copy.us)")" "$(median ratio.copy)"
printf '%-44s %12s %12s %7s\n' "CPU, RAM disk (ms, mean of $cpu_runs)" "${cpu[t100]}" "${cpu[y100]}" \
  "$(ratio "${cpu[t100]}" "${cpu[y100]}")"
printf '%-44s %12s %12s %7s\n' "page faults, RAM disk" "${faults[t100]}" "${faults[y100]}" \
  "$(ratio "${faults[t100]}" "${faults[y100]}")"
printf '%-44s %12s %12s %7s\n' "instructions of one run (valgrind)" "${ir[t100]}" "${ir[y100]}" \
  "$(ratio "${ir[t100]}" "${ir[y100]}")"
printf '\n%-16s %14s %14s %12s %12s\n' "RAM disk" "instructions" "yardstick" "CPU ms" "yardstick"
for doors in 1 10 100; do
  printf '%-16s %14s %14s %12s %12s\n' "$doors door(s)" "${ir[t$doors]}" "${ir[y$doors]}" \
    "${cpu[t$doors]}" "${cpu[y$doors]}"
done

# Only a ratio far outside the noise of a shared machine fails.
if (($(echo "$wall_ratio > $limit || $wall16_ratio > $limit" | bc -l))); then
  echo "tavrell / yardstick wall ratio $wall_ratio (alone), $wall16_ratio ($nodes nodes): over $limit" >&2
  exit 1
fi
