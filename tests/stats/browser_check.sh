#!/usr/bin/env bash
# tavrell-stats's page in a real headless Chromium: it loads, its tables hold
# the numbers of --json, its chart is drawn, and hostile caller names show as
# text without running anything.
#
#   bash tests/stats/browser_check.sh path/to/tavrell-stats examples/bbs
#
# Needs chromium (Debian chromium) on PATH, or CHROMIUM set to it.
set -euo pipefail
stats=$(realpath "$1")
example=$(realpath "$2")
chromium=${CHROMIUM:-$(command -v chromium || command -v chromium-browser || true)}
[ -n "$chromium" ] || { echo "browser check: no chromium found"; exit 1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

cp -r "$example/." "$scratch/bbs"
# Callers choose their own names.
{
  printf '%s\r\n' '2026-12-06,20:00:00,+01:00,1,2,Trade Wars 2002,"<script>document.title=""owned""</script>",878'
  printf '%s\r\n' '2026-12-06,20:01:00,+01:00,1,2,Trade Wars 2002,"<img src=x onerror=""document.title=1"">",879'
  printf '%s\r\n' '2026-12-06,20:02:00,+01:00,1,2,Trade Wars 2002,=HYPERLINK(1) & <b>bold</b>,880'
} >>"$scratch/bbs/data/history.csv"
for n in 1 2 3; do
  printf '%s\r\n' "2026-12-06,21:0$n:00,+01:00,1,2,Trade Wars 2002,<script>document.title='owned'</script>,88$n"
done >>"$scratch/bbs/data/history.csv"

cd "$scratch"
# The last day alone, where the hostile names are among the busiest callers.
"$stats" --since 2026-12-06 --until 2026-12-06 --json bbs/trcfg.001 >report.json
"$stats" --since 2026-12-06 --until 2026-12-06 --html "$scratch/report.html" bbs/trcfg.001 >/dev/null

# The harness loads the page in a frame and compares it with the JSON, which
# it holds with every "<" escaped, so no name can end its script.
json=$(sed 's/</\\u003c/g' report.json)
cat >harness.html <<HTML
<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>harness</title></head><body>
<pre id="result">RESULT: not run</pre>
<iframe id="page" src="report.html" width="900" height="700"></iframe>
<script type="application/json" id="expected">$json</script>
<script>
const problems = [];
const expected = JSON.parse(document.getElementById("expected").textContent);
function cells(doc, id) {
  const table = doc.getElementById(id);
  if (!table) { problems.push("no table " + id); return []; }
  return [...table.querySelectorAll("tr")].slice(1)
      .map(row => [...row.querySelectorAll("td")].map(td => td.textContent));
}
const number = text => Number(text.replace(/,/g, ""));
function same(what, got, want) {
  if (String(got) !== String(want)) problems.push(what + ": page " + JSON.stringify(got) + ", json " + JSON.stringify(want));
}
document.getElementById("page").addEventListener("load", () => {
  const doc = document.getElementById("page").contentDocument;
  same("title", doc.title, "Door use");
  same("scripts", doc.querySelectorAll("script").length, 0);
  const handlers = [...doc.querySelectorAll("*")].filter(e => [...e.attributes].some(a => a.name.startsWith("on")));
  same("elements with handlers", handlers.length, 0);
  same("pictures", doc.querySelectorAll("img").length, 1);
  same("bold elements", doc.querySelectorAll("b").length, 0);
  const chart = doc.getElementById("chart");
  if (!chart || !chart.complete || chart.naturalWidth !== 800 || chart.naturalHeight !== 500) {
    problems.push("the chart is not drawn at 800 x 500");
  }
  const doors = cells(doc, "doors");
  same("doors", doors.length, expected.doors.length);
  expected.doors.forEach((door, i) => {
    const row = doors[i] || [];
    same("door " + door.door + " number", number(row[0]), door.door);
    same("door " + door.door + " name", row[1], door.name);
    same("door " + door.door + " 30 days", number(row[2]), door.uses_30_days);
    same("door " + door.door + " 365 days", number(row[3]), door.uses_365_days);
    same("door " + door.door + " all", number(row[4]), door.uses_all);
    same("door " + door.door + " callers", number(row[5]), door.callers);
    same("door " + door.door + " last use", row[6], door.last_use);
    same("door " + door.door + " trend", row[7], door.trend);
  });
  const callers = cells(doc, "callers");
  same("callers", callers.length, expected.top_callers.length);
  expected.top_callers.forEach((caller, i) => {
    same("caller " + (i + 1), (callers[i] || [])[1], caller.caller);
    same("caller " + (i + 1) + " uses", number((callers[i] || [])[2]), caller.uses);
  });
  cells(doc, "hours").forEach((row, hour) => same("hour " + hour, number(row[1]), expected.by_hour[hour]));
  cells(doc, "weekdays").forEach((row, day) => {
    same("weekday " + day, row[0], expected.by_weekday[day].weekday);
    same("weekday " + day + " uses", number(row[1]), expected.by_weekday[day].uses);
  });
  if (!expected.top_callers.some(c => c.caller.startsWith("<script>"))) problems.push("the hostile caller is not among the top callers");
  document.getElementById("result").textContent =
      problems.length ? "RESULT: " + problems.length + " problems\n" + problems.join("\n") : "RESULT: ok";
});
</script>
</body></html>
HTML

flags=(--headless --disable-gpu --disable-quic --no-first-run --disable-background-networking
       --disable-component-update --disable-sync --user-data-dir="$scratch/profile"
       --allow-file-access-from-files --enable-logging=stderr --v=0)
# Chromium will not start as root without it; nobody else needs it.
[ "$(id -u)" -eq 0 ] && flags+=(--no-sandbox)
timeout 120 "$chromium" "${flags[@]}" --dump-dom "file://$scratch/harness.html" >dom.html 2>chromium.log || true
errors=$(grep -E 'CONSOLE|Uncaught' chromium.log | grep -v 'harness.html' || true)
if ! grep -q '<pre id="result">RESULT: ok</pre>' dom.html || [ -n "$errors" ]; then
  awk '/<pre id="result">/,/<\/pre>/' dom.html | head -40
  [ -n "$errors" ] && echo "the page wrote to the console: $errors"
  [ -s dom.html ] || { echo "chromium printed no page:"; tail -20 chromium.log; }
  echo "browser check: FAILED"
  exit 1
fi
echo "browser check: the page loads, matches --json, draws its chart and runs no name"
