#!/usr/bin/env bash
# Follows every link of installed Markdown documents: a file it names must
# be there beside the document, and a "#section" must be a heading of the
# document it points into.
#
#   bash tests/installed_links_check.sh README.md hosts.md ...
set -euo pipefail

# The anchor a Markdown viewer makes of a heading: lower case, blanks as
# hyphens, punctuation dropped.
anchors() {
  grep -E '^#+ ' "$1" | sed -E 's/^#+ +//' | tr 'A-Z' 'a-z' | sed -E 's/[^a-z0-9 _-]//g; s/ /-/g'
}

broken=0
links=0
for document in "$@"; do
  folder=$(dirname "$document")
  while read -r target; do
    links=$((links + 1))
    case "$target" in
      http://* | https://* | mailto:*) continue ;;
    esac
    file=${target%%#*}
    anchor=${target#"$file"}
    anchor=${anchor#\#}
    into="$document"
    if [ -n "$file" ]; then
      into="$folder/$file"
      if [ ! -e "$into" ]; then
        echo "$document: the link ($target) leads to no file"
        broken=1
        continue
      fi
    fi
    if [ -n "$anchor" ] && ! anchors "$into" | grep -qxF -- "$anchor"; then
      echo "$document: the link ($target) leads to no heading of $into"
      broken=1
    fi
  done < <(grep -oE '\]\([^) ]+\)' "$document" | sed -E 's/^\]\(//; s/\)$//')
done
[ "$broken" = 0 ] || exit 1
echo "installed links: $links links of $# documents lead where they say"
