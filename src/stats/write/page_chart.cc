// The page's own chart of uses per door per month: SVG markup inline in the
// page, its text real text at the page's size, so it reads on a phone.

#include <cstdio>

#include "stats/write/chart_layout.h"
#include "stats/write/report_writers.h"

namespace tavrell::stats {
namespace {

constexpr double RIGHT = 12;
constexpr double TOP = 12;
constexpr double BOTTOM = 48;            // a month's label, and "so far" under it
constexpr double LABEL_ROOM = 84;        // a month's label, "2026-12", and room beside it
constexpr double CHARACTER_WIDTH = 0.6;  // of the font size, for a digit

// Rounds each channel to the nearest of 256 steps; 0.45 gives 115.25, cut to 115, which is 73 in
// hex.
std::string hexColour(const ChartColour& colour) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", static_cast<unsigned>(colour.r * 255 + 0.5),
                static_cast<unsigned>(colour.g * 255 + 0.5),
                static_cast<unsigned>(colour.b * 255 + 0.5));
  return text;
}

// Keeps one decimal at most to hold the markup short: 20.8 stays, and 252.0 becomes 252.
std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  std::string shown = text;
  // The size check comes first because size() - 2 would wrap round on a shorter text.
  if (shown.size() > 2 && shown.compare(shown.size() - 2, 2, ".0") == 0)
    shown.resize(shown.size() - 2);
  return shown;
}

// y is the baseline, and anchor says which part of the text stands at x. Only content is escaped;
// anchor and className go in as they are, so pass literals.
std::string textAt(double x, double y, const char* anchor, const std::string& content,
                   const char* className = nullptr) {
  std::string out =
      "<text x=\"" + number(x) + "\" y=\"" + number(y) + "\" text-anchor=\"" + anchor + "\"";
  if (className != nullptr) out += std::string(" class=\"") + className + "\"";
  return out + ">" + htmlEscaped(content) + "</text>";
}

}  // namespace

// Needs at least one month, as the slot's width is divided by their number. Lengths are in the
// units of the viewBox, where y grows downwards, so heights are taken off bottom.
std::string pageChart(const Report& report, const PageChartSize& size) {
  const std::size_t months = report.months.size();
  const std::vector<std::uint64_t> totals = monthTotals(report);
  std::uint64_t most = 0;
  for (const std::uint64_t total : totals) most = std::max(most, total);
  const double step = scaleStep(static_cast<double>(most));
  const double top = std::max(step, std::ceil(static_cast<double>(most) / step) * step);
  const double font = size.fontSize;
  // The margin fits the scale's longest number, the one at top, plus one font size: "1,500" at
  // size 16 takes 5 * 9.6 + 16 = 64.
  const double left =
      font * CHARACTER_WIDTH *
          static_cast<double>(groupedNumber(static_cast<std::uint64_t>(top)).size()) +
      font;
  const double plotWidth = size.width - left - RIGHT;
  const double plotHeight = size.height - TOP - BOTTOM;
  const double bottom = TOP + plotHeight;

  std::string svg = std::string("<svg class=\"") + size.className + "\" viewBox=\"0 0 " +
                    number(size.width) + " " + number(size.height) + "\" font-size=\"" +
                    number(font) +
                    "\" role=\"img\" aria-label=\"Uses per door per month, stacked by door\">\n";
  for (double value = 0; value <= top + step / 2; value += step) {
    const double y = bottom - value / top * plotHeight;
    // The number ends a third of the font size left of the plot, and its baseline lies as far
    // below the line, so the digits look centred on it.
    svg += "<line x1=\"" + number(left) + "\" x2=\"" + number(left + plotWidth) + "\" y1=\"" +
           number(y) + "\" y2=\"" + number(y) + "\" stroke=\"#ddd\"/>" +
           textAt(left - font / 3, y + font / 3, "end",
                  groupedNumber(static_cast<std::uint64_t>(value))) +
           "\n";
  }
  const double slot = plotWidth / static_cast<double>(months);
  const double barWidth = std::max(1.0, slot * 0.7);
  const double room = LABEL_ROOM * font / 16;
  // On the narrow chart with a two-digit scale the plot is 292.8 wide, so 12 months get 24.4 each;
  // 84 / 24.4 is 3.44, rounded up to 4. Counted from the end, the months at index 11, 7 and 3 are
  // labelled.
  const auto labelEvery =
      std::max<std::size_t>(1, static_cast<std::size_t>(std::ceil(room / slot)));
  for (std::size_t m = 0; m < months; ++m) {
    const double x = left + slot * static_cast<double>(m) + (slot - barWidth) / 2;
    const bool soFar = report.lastMonthSoFar && m + 1 == months;
    double base = 0;
    for (std::size_t s = 0; s < report.series.size(); ++s) {
      const double value = static_cast<double>(report.series[s].perMonth[m]);
      if (value == 0) continue;
      const double height = value / top * plotHeight;
      // A rect's y is its upper edge. With the plot 240 high, bottom at 252 and top 40, values of
      // 10 and 20 are 60 and 120 high and start at 192 and 72.
      svg +=
          "<rect x=\"" + number(x) + "\" y=\"" + number(bottom - base - height) + "\" width=\"" +
          number(barWidth) + "\" height=\"" + number(height) + "\" fill=\"" +
          hexColour(seriesColour(report, s)) + "\"" +
          (soFar ? " fill-opacity=\"" + number(1 - SO_FAR_LIGHTER) + "\" class=\"so-far\"" : "") +
          "/>";
      // base adds up heights here, not uses, so the next series starts where this one ended.
      base += height;
    }
    // Labelled from the last month back, so the month not yet over has its own.
    if ((months - 1 - m) % labelEvery == 0) {
      svg += textAt(x + barWidth / 2, bottom + font * 1.3, "middle", report.months[m]);
    }
    // The last month always has its label, so this goes on the line below it. At size 16 that is
    // 40 under the plot, within the 48 of BOTTOM.
    if (soFar) svg += textAt(x + barWidth / 2, bottom + font * 2.5, "middle", "so far", "so-far");
    svg += "\n";
  }
  // Drawn after the bars, so the base line lies over their feet.
  svg += "<line x1=\"" + number(left) + "\" x2=\"" + number(left + plotWidth) + "\" y1=\"" +
         number(bottom) + "\" y2=\"" + number(bottom) + "\" stroke=\"#555\"/>\n</svg>\n";
  return svg;
}

}  // namespace tavrell::stats
