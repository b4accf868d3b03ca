#!/usr/bin/env bash
# A door run of the Windows build under Wine must write, byte for byte, the
# menus, door list and drop file that the Linux build writes from the same
# inputs in the same minute, and the same history line but for the second of
# its time; the console may differ only in its line ends.
# Usage: cross_platform_check.sh LINUX_EXE WINDOWS_EXE INSTALLATION_DIR
set -euo pipefail
linux_exe=$(realpath "$1")
windows_exe=$(realpath "$2")
installation=$(realpath "$3")
wine=${WINE:-$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)}
export TZ=${TZ:-UTC0}

for attempt in 1 2 3; do
  work=$(mktemp -d)
  cp -r "$installation" "$work/linux"
  cp -r "$installation" "$work/windows"
  minute=$(date +%Y%m%d%H%M)
  (cd "$work/linux" && "$linux_exe" '*03' /NR /BD >"$work/linux.out")
  (cd "$work/windows" && "$wine" "$windows_exe" '*03' /NR /BD >"$work/windows.out")
  # Each run rounds its clock to the nearest second: a second's margin.
  if [ "$minute" != "$(date -d '1 second' +%Y%m%d%H%M)" ]; then
    rm -rf "$work"
    continue  # the clock turned a minute between the runs; try again
  fi
  # The history's time has seconds, which two runs one after the other
  # need not share; the rest of its last line must be the same.
  for side in linux windows; do
    sed -i '$ s/^\([0-9-]*,[0-9][0-9]:[0-9][0-9]:\)[0-9][0-9],/\1SS,/' "$work/$side/data/history.csv"
  done
  diff -r "$work/linux" "$work/windows"
  diff <(tr -d '\r' <"$work/linux.out") <(tr -d '\r' <"$work/windows.out")
  grep -q $'Complete !!\r$' "$work/windows.out"
  echo "cross-platform check: the Windows run wrote the same files as the Linux run"
  rm -rf "$work"
  exit 0
done
echo "cross-platform check: the clock kept turning a minute between the runs" >&2
exit 1
