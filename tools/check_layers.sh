#!/usr/bin/env bash
# Fails when a file under src/ includes one from a floor above its own, or
# when the core includes the previewer. Floors, lowest first:
#   files (text rules, values, DOS paths, platform), run, records, menu, program.
# view/ stands apart: it may use files/ and itself, and nothing in the core uses
# it. Within it, floors again, lowest first: base (error type, fonts' tables,
# CP437, file bytes), parse, terminal (a RIP terminal's state and the display
# list it draws on), interpret (the RIP commands' handlers and their dispatch),
# render, modes (what each of the program's modes does), and view_main.cc (the
# options) on top.
set -u
cd "$(dirname "$0")/../src" || exit 2

# The floor within view/ of a path below it.
view_floor() {
  case "$1" in
    view/base/*) echo 0 ;;
    view/parse/*) echo 1 ;;
    view/terminal/*) echo 2 ;;
    view/interpret/*) echo 3 ;;
    view/render/*) echo 4 ;;
    view/modes/*) echo 5 ;;
    view/*/*) echo unknown ;;
    view/*) echo 6 ;;
  esac
}

floor() {
  case "$1" in
    files) echo 0 ;;
    run) echo 1 ;;
    records) echo 2 ;;
    menu) echo 3 ;;
    program) echo 4 ;;
    view) echo view ;;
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
    elif [ "$to" != 0 ]; then
      problem="the previewer may use only files/"
    fi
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

[ "$bad" -eq 0 ] && echo "layers: every include points at its own floor or one below"
exit "$bad"
