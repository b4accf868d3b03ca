#!/usr/bin/env bash
# tavrell-stats's page in a real headless Chromium, on a phone's screen 400
# pixels wide and on one 1000 wide: it loads, its tables hold the numbers of
# --json, nothing makes the page wider than the screen, the chart's text is
# no smaller than the page's, hours and weekdays have their bars, the month
# not yet over is marked, no path of the machine shows, and hostile caller
# names show as text without running anything.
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
<iframe id="phone" src="report.html" width="400" height="800"></iframe>
<iframe id="wide" src="report.html" width="1000" height="800"></iframe>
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
function tables(doc) {
  same("title", doc.title, "Door use");
  same("scripts", doc.querySelectorAll("script").length, 0);
  const handlers = [...doc.querySelectorAll("*")].filter(e => [...e.attributes].some(a => a.name.startsWith("on")));
  same("elements with handlers", handlers.length, 0);
  same("pictures", doc.querySelectorAll("img, image").length, 0);
  same("bold elements", doc.querySelectorAll("b").length, 0);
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
  const months = cells(doc, "months");
  same("months", months.length, expected.chart.months.length);
  expected.chart.months.forEach((month, m) => {
    const total = expected.chart.series.reduce((sum, series) => sum + series.uses[m], 0);
    const last = m === expected.chart.months.length - 1;
    same("month " + m, (months[m] || [])[0], month + (last && expected.chart.last_month_so_far ? " so far" : ""));
    same("month " + month + " uses", number((months[m] || [])[1]), total);
  });
  if (!expected.top_callers.some(c => c.caller.startsWith("<script>"))) problems.push("the hostile caller is not among the top callers");
}
// What a screen of this width shows.
function layout(doc, width) {
  const win = doc.defaultView;
  const root = doc.documentElement;
  if (root.scrollWidth > root.clientWidth) problems.push(width + " px: the page is " + root.scrollWidth + " px wide");
  const bodyText = parseFloat(win.getComputedStyle(doc.body).fontSize);
  const charts = [...doc.querySelectorAll("svg.chart")].filter(svg => win.getComputedStyle(svg).display !== "none");
  same(width + " px: charts shown", charts.length, 1);
  const chart = charts[0];
  if (!chart) return;
  const box = chart.getBoundingClientRect();
  if (box.right > root.clientWidth || box.width < 0.8 * Math.min(root.clientWidth - 40, 800)) {
    problems.push(width + " px: the chart is " + box.width + " px wide on a page of " + root.clientWidth);
  }
  const texts = [...chart.querySelectorAll("text")];
  if (texts.length < 3) problems.push(width + " px: the chart has " + texts.length + " texts");
  texts.forEach(text => {
    const shown = parseFloat(win.getComputedStyle(text).fontSize) * text.getScreenCTM().a;
    if (shown < bodyText - 0.01) problems.push(width + " px: chart text \"" + text.textContent + "\" is " + shown.toFixed(1) + " px, the page's " + bodyText);
  });
  if (chart.querySelectorAll("rect").length === 0) problems.push(width + " px: the chart has no bars");
  // The month not yet over: lighter bars, and said so under them.
  if (expected.chart.last_month_so_far) {
    const lighter = [...chart.querySelectorAll("rect")].filter(r => Number(r.getAttribute("fill-opacity") || 1) < 1);
    if (lighter.length === 0) problems.push(width + " px: the month so far is not lighter");
    if (!texts.some(t => t.textContent === "so far")) problems.push(width + " px: the month so far is not said so");
  }
  for (const [id, values] of [["hours", expected.by_hour], ["weekdays", expected.by_weekday.map(d => d.uses)]]) {
    const most = Math.max(...values);
    [...doc.querySelectorAll("#" + id + " td.bar")].forEach((cell, i) => {
      const bar = cell.querySelector("span");
      const length = bar ? bar.getBoundingClientRect().width : 0;
      const room = cell.clientWidth - parseFloat(win.getComputedStyle(cell).paddingLeft) - parseFloat(win.getComputedStyle(cell).paddingRight);
      const want = most === 0 ? 0 : values[i] / most * room;
      if (Math.abs(length - want) > 1.5 || (values[i] > 0 && length < 1)) {
        problems.push(width + " px: " + id + " row " + i + " bar " + length.toFixed(1) + " px, wants " + want.toFixed(1));
      }
    });
  }
  // No path of the machine that made it: the files by their names alone.
  const text = doc.body.textContent;
  if (text.includes("$scratch") || /[\\\\\/][^\s\\\\\/]*\.(csv|dat)\b/.test(text) || !text.includes("tavrell.dat and history.csv")) {
    problems.push(width + " px: the page names a path: " + JSON.stringify(doc.querySelector("p").textContent));
  }
}
const frames = ["phone", "wide"].map(id => new Promise(done =>
    document.getElementById(id).addEventListener("load", () => done(document.getElementById(id)))));
Promise.all(frames).then(([phone, wide]) => {
  tables(wide.contentDocument);
  layout(phone.contentDocument, 400);
  layout(wide.contentDocument, 1000);
  document.getElementById("result").textContent =
      problems.length ? "RESULT: " + problems.length + " problems\n" + problems.join("\n") : "RESULT: ok";
});
</script>
</body></html>
HTML

flags=(--headless --disable-gpu --window-size=1500,1000 --disable-quic --no-first-run --disable-background-networking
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
echo "browser check: at 400 and 1000 px the page loads, matches --json, fits the screen, draws its chart and bars legibly, marks the month so far, names no path and runs no name"
