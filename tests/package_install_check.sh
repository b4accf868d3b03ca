#!/usr/bin/env bash
# Installs the two Debian packages from the files cpack built, runs what they
# installed on a scratch copy of the installed example, then purges them and
# checks that no file of theirs is left.
#
#   bash tests/package_install_check.sh BUILD_DIR
#
# Needs root (apt-get and dpkg).
set -euo pipefail

build=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
core=$(ls "$build"/tavrell_*_amd64.deb)
view=$(ls "$build"/tavrell-view_*_amd64.deb)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "$core" "$view" >/dev/null
# Every file the packages put in place, for the check after the purge.
dpkg -L tavrell tavrell-view | while read -r path; do
  [ -d "$path" ] || echo "$path"
done >"$scratch/files"
echo "installed $(wc -l <"$scratch/files") files"

cp -r /usr/share/doc/tavrell/examples "$scratch/bbs"
cd "$scratch/bbs"
/usr/bin/tavrell >"$scratch/init.out"
grep -q "Door Number  0  Updated" "$scratch/init.out"
/usr/bin/tavrell '*03' >"$scratch/run.out"
grep -q "Door Number  3  Updated" "$scratch/run.out"
grep -q "JOHN Q CALLER" data/tavrell.dat
/usr/bin/tavrell-view --check menus/DOORS.RIP
/usr/bin/tavrell-view --png "$scratch/rip.png" --page 2 menus/DOORS.RIP
/usr/bin/tavrell-view --png "$scratch/text.png" menus/DOORS.TXT
/usr/bin/tavrell-view --no-color menus/DOORS.TXT | grep -q "Barren Realms Elite"
/usr/bin/tavrell-view --no-color menus/DOORS.MSG | grep -q "Barren Realms Elite"
# The run's use is in the history, and the report counts it.
tail -n 1 data/history.csv | grep -q ',3,Barren Realms Elite,JOHN Q CALLER,413'
/usr/bin/tavrell-stats --caller 'JOHN Q CALLER' --door 3 --csv trcfg.001 | grep -q '^3,Barren Realms Elite,'
/usr/bin/tavrell-stats --png "$scratch/chart.png" --html "$scratch/report.html" trcfg.001 >/dev/null
grep -q '<table id="doors">' "$scratch/report.html"
[ -s /usr/share/doc/tavrell/hosts.md ] || { echo "the host recipes are not installed"; exit 1; }
# The installed documents lead where they say: every link of the README and
# the recipes, and every installed file they and the manual pages name.
bash "$here/installed_links_check.sh" /usr/share/doc/tavrell/README.md /usr/share/doc/tavrell/hosts.md
installed_paths() { # NAME TEXT
  # /usr/local is the sysop's own, never a package's.
  for path in $(grep -oE '/usr/[A-Za-z0-9._/+-]*[A-Za-z0-9_/+-]' <<<"$2" | grep -v '^/usr/local/' | sort -u); do
    [ -e "$path" ] || { echo "$1 names $path, which is not installed"; exit 1; }
  done
}
for doc in README.md hosts.md; do
  installed_paths "$doc" "$(cat "/usr/share/doc/tavrell/$doc")"
done
for page in $(dpkg -L tavrell tavrell-view | grep '/man1/.*\.1\.gz$'); do
  # The page as one line of text: its hyphens, quotes and fonts undone.
  text=$(zcat "$page" | sed -E 's/\\-/-/g; s/\\\(..//g; s/\\f[BIRP]//g' | tr '\n' ' ')
  installed_paths "$(basename "$page")" "$text"
  # A path of the sources is named as theirs, never as if installed.
  if grep -oE '.{0,40}[ (](doc|tests|bench|examples)/[^ ]*' <<<"$text" | grep -v 'in the sources'; then
    echo "$(basename "$page") names a path of the sources as if it were installed"
    exit 1
  fi
done
# The installed README sends a package user to the installed example, which
# is there; run-example.sh needs the sources and is not shipped.
grep -q "cp -r /usr/share/doc/tavrell/examples " /usr/share/doc/tavrell/README.md || {
  echo "the installed README does not point at the installed example"; exit 1; }
for png in rip text chart; do
  [ "$(head -c 8 "$scratch/$png.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || {
    echo "$png.png is not a PNG picture"; exit 1; }
done
/usr/bin/tavrell-view --version
/usr/bin/tavrell-stats --version
cd /

DEBIAN_FRONTEND=noninteractive apt-get purge -y tavrell tavrell-view >/dev/null
left=0
while read -r path; do
  if [ -e "$path" ]; then echo "left behind: $path"; left=1; fi
done <"$scratch/files"
if dpkg -s tavrell >/dev/null 2>&1 || dpkg -s tavrell-view >/dev/null 2>&1; then
  echo "a package is still known to dpkg"; left=1
fi
[ "$left" = 0 ] || exit 1
echo "package install check: installed, ran and purged both packages cleanly"
