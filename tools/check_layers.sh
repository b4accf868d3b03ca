#!/usr/bin/env bash
# Fails when a file under src/ includes one from a floor above its own, or
# when the core includes the previewer, or when doc/architecture.md does not
# name a folder under src/. Floors, lowest first:
#   base (text rules, values, DOS paths, host codes, the run failure; no I/O),
#   platform (the seam, pending files, text files through the seam),
#   system (the seam's POSIX and Windows implementations),
#   dialects (a text menu line in another host's codes),
#   config, records (the drop file and the door list), history (the history
#   of uses), installation (the files an installation keeps, for the tools),
#   menu, program.
# No folder under src/ holds more than 1,200 lines, so that each one's name
# can say what it holds.
# view/ stands apart: it may use base/, platform/, installation/ and itself,
# and nothing in the core uses it. Within it, floors again, lowest first: base (error type,
# fonts' tables, CP437), parse, with host_codes and door_list beside it,
# terminal (a RIP terminal's state and the display list it draws on),
# interpret (the RIP commands' handlers and their dispatch), render, modes
# (what each of the program's modes does), and view_main.cc (the options) on
# top.
# stats/ (tavrell-stats) stands above the core's history/: it may use the
# floors up to installation/, and nothing in the core uses it. Within it, lowest
# first: tally (reading and counting), write (tables, page, chart), and
# stats_main.cc on top.
set -u
cd "$(dirname "$0")/../src" || exit 2

# The floor within view/ of a path below it.
view_floor() {
  case "$1" in
    view/base/*) echo 0 ;;
    view/parse/*) echo 1 ;;
    view/door_list/*) echo 1 ;;
    view/host_codes/*) echo 1 ;;
    view/terminal/*) echo 2 ;;
    view/interpret/*) echo 3 ;;
    view/render/*) echo 4 ;;
    view/modes/*) echo 5 ;;
    view/*/*) echo unknown ;;
    view/*) echo 6 ;;
  esac
}

# The floor within stats/ of a path below it.
stats_floor() {
  case "$1" in
    stats/tally/*) echo 0 ;;
    stats/write/*) echo 1 ;;
    stats/*/*) echo unknown ;;
    stats/*) echo 2 ;;
  esac
}

floor() {
  case "$1" in
    base) echo 0 ;;
    platform) echo 1 ;;
    system) echo 2 ;;
    dialects) echo 3 ;;
    config) echo 4 ;;
    records) echo 5 ;;
    history) echo 6 ;;
    installation) echo 7 ;;
    menu) echo 8 ;;
    program) echo 9 ;;
    view) echo view ;;
    stats) echo stats ;;
    *) echo unknown ;;
  esac
}

bad=0
edges=$(mktemp)
trap 'rm -f "$edges"' EXIT
while IFS= read -r match; do
  file=${match%%:*}
  rest=${match#*:}
  line=${rest%%:*}
  include=$(sed -E 's/^[^"]*"([^"]+)".*$/\1/' <<<"${rest#*:}")
  from=$(floor "${file%%/*}")
  to=$(floor "${include%%/*}")
  [ "${include%%/*}" = "$include" ] && continue  # a header beside the file
  problem=""
  if [ "$from" = unknown ]; then
    problem="stands in no known floor"
  elif [ "$to" = unknown ]; then
    problem="points at no known floor"
  elif [ "$from" = view ]; then
    if [ "$to" = view ]; then
      from_view=$(view_floor "$file")
      to_view=$(view_floor "$include")
      if [ "$from_view" = unknown ]; then
        problem="stands in no known floor of view/"
      elif [ "$to_view" = unknown ]; then
        problem="points at no known floor of view/"
      elif [ "$to_view" -gt "$from_view" ]; then
        problem="points at a floor of view/ above its own"
      fi
    elif [ "$to" -gt 1 ] && [ "${include%%/*}" != installation ]; then
      problem="the previewer may use only base/, platform/ and installation/"
    fi
  elif [ "$from" = stats ]; then
    if [ "$to" = stats ]; then
      from_stats=$(stats_floor "$file")
      to_stats=$(stats_floor "$include")
      if [ "$from_stats" = unknown ]; then
        problem="stands in no known floor of stats/"
      elif [ "$to_stats" = unknown ]; then
        problem="points at no known floor of stats/"
      elif [ "$to_stats" -gt "$from_stats" ]; then
        problem="points at a floor of stats/ above its own"
      fi
    elif [ "$to" = view ] || [ "$to" -gt 7 ]; then
      problem="the report may use only the floors up to installation/"
    fi
  elif [ "$to" = stats ]; then
    problem="the core must not use the report"
  elif [ "$to" = view ]; then
    problem="the core must not use the previewer"
  elif [ "$to" -gt "$from" ]; then
    problem="points at a floor above its own"
  fi
  # Headers name their includes from src/; a .cc and its header are one unit.
  echo "${file%.*} ${include%.*}" >>"$edges"
  if [ -n "$problem" ]; then
    echo "src/$file:$line: #include \"$include\": $problem" >&2
    bad=1
  fi
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"' --include='*.h' --include='*.cc' .| sed 's#^\./##')

# Files that include each other in a circle, within a floor too.
if ! loops=$(awk '$1 != $2' "$edges" | tsort 2>&1 >/dev/null); then
  echo "includes that run in a circle:" >&2
  echo "$loops" | sed -n 's/^tsort: //p' | grep -v 'input contains a loop' >&2
  bad=1
fi

# Every folder under src/ is named on the page that describes the floors.
while IFS= read -r folder; do
  if ! grep -qF "\`src/$folder/\`" ../doc/architecture.md; then
    echo "src/$folder/: not named in doc/architecture.md" >&2
    bad=1
  fi
done < <(find . -mindepth 1 -type d | sed 's#^\./##' | sort)

# A folder that outgrows 1,200 lines holds more than its name says.
MAX_FOLDER_LINES=1200
while IFS= read -r folder; do
  lines=$(find "$folder" -maxdepth 1 -type f \( -name '*.cc' -o -name '*.h' \) -exec cat {} + | wc -l)
  if [ "$lines" -gt "$MAX_FOLDER_LINES" ]; then
    echo "src/$folder/: $lines lines, more than $MAX_FOLDER_LINES: split it by what it holds" >&2
    bad=1
  fi
done < <(find . -mindepth 1 -type d | sed 's#^\./##' | sort)

[ "$bad" -eq 0 ] && echo "layers: every include points at its own floor or one below, every folder is in doc/architecture.md and within $MAX_FOLDER_LINES lines"
exit "$bad"
