#!/usr/bin/env bash
# tavrell-stats's whole report on a history of 1,000,000 lines, against awk
# counting uses per door on the same file; the two take turns, run after run,
# and the median of the run-by-run ratios is printed. Then the report's peak
# memory on 100,000 and on 1,000,000 lines, which should be the same. Figures
# only: nothing here passes or fails.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${BUILD_DIR:-$source_dir/build}
runs=${RUNS:-5}
lines=${LINES_OF_HISTORY:-1000000}
cmake -S "$source_dir" -B "$build_dir" >/dev/null
cmake --build "$build_dir" -j --target tavrell-stats >/dev/null
stats="$(cd "$build_dir" && pwd)/tavrell-stats"
awk=${AWK:-awk}

dir=$(mktemp -d "${TMPDIR:-/tmp}/tavrell-stats-bench.XXXXXX")
trap 'rm -rf "$dir"' EXIT
mkdir "$dir/data" "$dir/small"
cp "$source_dir/examples/bbs/data/tavrell.dat" "$dir/data/"
cp "$source_dir/examples/bbs/data/tavrell.dat" "$dir/small/"
# A busy board's years: 12 doors, 400 callers, uses spread over 1,000 days.
make_history() {  # LINES
  $awk -v lines="$1" 'BEGIN {
    printf "date,time,utc_offset,node,door,door_name,caller,uses\r\n"
    split("Legend of the Red Dragon|Trade Wars 2002|Barren Realms Elite|Usurper|Global War|" \
          "Operation: Overkill II|Solar Realms Elite|The Pit|Yankee Trader|" \
          "Land of Devastation|Word Search|Tele-Chess Club", names, "|")
    srand(27)
    for (i = 0; i < lines; i++) {
      day = int(i * 1000 / lines)
      y = 2024 + int(day / 360); m = 1 + int((day % 360) / 30); d = 1 + day % 30 % 28
      door = 1 + int(rand() * rand() * 12)
      printf "%04d-%02d-%02d,%02d:%02d:%02d,+01:00,%d,%d,%s,CALLER %d,%d\r\n",
             y, m, d, int(rand() * 24), int(rand() * 60), int(rand() * 60),
             1 + i % 4, door, names[door], int(rand() * 400), i % 32768
    }
  }'
}
make_history "$lines" >"$dir/data/history.csv"
make_history $((lines / 10)) >"$dir/small/history.csv"
echo "history: $(wc -l <"$dir/data/history.csv") lines, $(($(wc -c <"$dir/data/history.csv") / 1000000)) MB"

took() {  # sets `took` to the microseconds the command takes
  local start=${EPOCHREALTIME/./}
  "$@" >/dev/null
  took=$((${EPOCHREALTIME/./} - start))
}
count_per_door() { $awk -F, 'NR > 1 { n[$5]++ } END { for (d in n) print d, n[d] }' "$1"; }
: >"$dir/stats.us"; : >"$dir/awk.us"; : >"$dir/ratio"
for i in $(seq "$runs"); do
  for side in $( ((i % 2)) && echo stats awk || echo awk stats); do
    case $side in
      stats) took "$stats" --until 2026-12-06 --csv "$dir/data"; s=$took ;;
      awk) took count_per_door "$dir/data/history.csv"; a=$took ;;
    esac
  done
  echo "$s" >>"$dir/stats.us"; echo "$a" >>"$dir/awk.us"
  echo "$s / $a" | bc -l >>"$dir/ratio"
done
median() { sort -g "$1" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
printf 'tavrell-stats, whole report:  %8.3f s (median of %d runs)\n' "$(echo "$(median "$dir/stats.us") / 1000000" | bc -l)" "$runs"
printf 'awk, uses per door (%s):     %8.3f s\n' "$($awk -W version 2>&1 | head -1 | cut -d' ' -f1)" "$(echo "$(median "$dir/awk.us") / 1000000" | bc -l)"
printf 'tavrell-stats / awk:           %8.2f (median of the run-by-run ratios)\n' "$(median "$dir/ratio")"
if [ -x /usr/bin/time ]; then
  small=$(/usr/bin/time -f %M "$stats" --until 2026-12-06 --csv "$dir/small" 2>&1 >/dev/null | tail -1)
  large=$(/usr/bin/time -f %M "$stats" --until 2026-12-06 --csv "$dir/data" 2>&1 >/dev/null | tail -1)
  echo "peak memory: $small KB on $((lines / 10)) lines, $large KB on $lines lines"
fi
