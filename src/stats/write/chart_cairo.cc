/*
 * Draws the report with cairo and returns it as PNG or SVG bytes in a string. chartPng and
 * chartSvg each make their own kind of surface and hand a context to draw, which lays down the
 * background and title, the scale, the panels of hours and weekdays, and then, if there are
 * months, the stacked bars and the legend. The helpers share the context's font and colour, so
 * their order matters. cairo keeps an error in the context, and checkDrawn turns it into a
 * RunFailure once the drawing is done.
 */
#include <cairo-svg.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>

#include "base/run_failure.h"
#include "stats/write/chart.h"
#include "stats/write/chart_layout.h"
#include "stats/write/report_writers.h"

namespace tavrell::stats {
namespace {

// Margins around the month plot. The left one holds the scale's numbers and the turned word
// "uses"; the right one is wide because the legend stands in it.
constexpr double LEFT = 64;
constexpr double RIGHT = 210;
constexpr double TOP = 52;
constexpr double BOTTOM = 64;
constexpr std::size_t LEGEND_CHARACTERS = 24;

// cairo calls this with each piece of output, and closure is the string that collects them. The
// length is passed on because PNG data may hold zero bytes.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// Shortens a name to at most LEGEND_CHARACTERS characters, the ellipsis included: one of 30 keeps
// its first 23 and gets the ellipsis as its 24th.
std::string cut(const std::string& name) {
  if (columnsOf(name) <= LEGEND_CHARACTERS) return name;
  std::string shown;
  std::size_t used = 0;
  for (const char c : name) {
    // UTF-8 continuation bytes have 10 as their top bits and are not counted, so the loop stops
    // only before a new character and never splits one.
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80 && ++used > LEGEND_CHARACTERS - 1) break;
    shown += c;
  }
  return shown + "\xE2\x80\xA6";  // an ellipsis
}

// The library draws nothing more after one invalid string: every text is
// made safe first, and its state is checked after drawing.
void text(cairo_t* cr, double x, double y, const std::string& raw, double alignX = 0) {
  const std::string s = shownText(raw);
  cairo_text_extents_t extents;
  cairo_text_extents(cr, s.c_str(), &extents);
  // alignX is the share of the text's width that lies left of x: 0 starts at x, 0.5 centres on it,
  // 1 ends there. A text 40 wide with x 56 and alignX 1 starts at 16.
  cairo_move_to(cr, x - extents.x_advance * alignX, y);
  cairo_show_text(cr, s.c_str());
}

// On failure this destroys the context before it throws, so the caller then has only the surface
// left to release.
void checkDrawn(cairo_t* cr) {
  const cairo_status_t status = cairo_status(cr);
  if (status != CAIRO_STATUS_SUCCESS) {
    cairo_destroy(cr);
    throw RunFailure(std::string("the chart could not be drawn: ") +
                     cairo_status_to_string(status));
  }
}

// The plot's area, inside the margins.
constexpr double PLOT_WIDTH = CHART_WIDTH - LEFT - RIGHT;
// The months take only the upper MONTHS_HEIGHT of the picture; drawPanel uses what lies below.
constexpr double PLOT_HEIGHT = MONTHS_HEIGHT - TOP - BOTTOM;

// Must come first, since its white paint covers the whole surface. The regular 12-unit font it
// ends with is the one that drawScale, drawBars and drawLegend write in.
void drawTitle(cairo_t* cr) {
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, 17);
  cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
  text(cr, LEFT, 30, "Uses per door per month");
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 12);
}

// The scale, its lines and numbers, from 0 to `top` by `step`.
void drawScale(cairo_t* cr, double top, double step) {
  cairo_set_line_width(cr, 1);
  // The extra half step keeps the line at top from being lost to rounding in the repeated
  // additions.
  for (double value = 0; value <= top + step / 2; value += step) {
    // A line one unit wide is centred on its path, so the half puts it on one row of pixels
    // instead of blurring it over two.
    const double y = std::round(TOP + PLOT_HEIGHT - value / top * PLOT_HEIGHT) + 0.5;
    cairo_set_source_rgb(cr, 0.85, 0.85, 0.85);
    cairo_move_to(cr, LEFT, y);
    cairo_line_to(cr, LEFT + PLOT_WIDTH, y);
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
    text(cr, LEFT - 8, y + 4, groupedNumber(static_cast<std::uint64_t>(value)), 1);
  }
  // The turn by a quarter makes the word read upwards. Without the save and restore, everything
  // drawn later would be moved and turned too.
  cairo_save(cr);
  cairo_translate(cr, 16, TOP + PLOT_HEIGHT / 2);
  cairo_rotate(cr, -M_PI / 2);
  text(cr, 0, 0, "uses", 0.5);
  cairo_restore(cr);
}

// Stacked bars, a month each; every few months a label under them.
void drawBars(cairo_t* cr, const Report& report, double top) {
  const std::size_t months = report.months.size();
  // Needs at least one month; draw returns before this call when there are none.
  const double slot = PLOT_WIDTH / static_cast<double>(months);
  const double barWidth = std::max(1.0, slot * 0.7);
  // Rounds up to the number of slots that give a label 64 units. If the plot were 600 wide, 24
  // months would give 2135 / 600 = 3.56, cut to 3, so every third month is labelled.
  const std::size_t labelEvery =
      std::max<std::size_t>(1, (months * 64 + PLOT_WIDTH - 1) / PLOT_WIDTH);
  for (std::size_t m = 0; m < months; ++m) {
    const double x = LEFT + slot * static_cast<double>(m) + (slot - barWidth) / 2;
    // The month not yet over, lighter and said so, not taken for a fall.
    const bool soFar = report.lastMonthSoFar && m + 1 == months;
    double base = 0;
    for (std::size_t s = 0; s < report.series.size(); ++s) {
      const double value = static_cast<double>(report.series[s].perMonth[m]);
      if (value == 0) continue;
      const ChartColour& shown = seriesColour(report, s);
      const double lighter = soFar ? SO_FAR_LIGHTER : 0;
      // Moves each channel 55 per cent of its way to white in the month so far: 0.45 becomes 0.45
      // + 0.55 * 0.55 = 0.7525.
      cairo_set_source_rgb(cr, shown.r + (1 - shown.r) * lighter, shown.g + (1 - shown.g) * lighter,
                           shown.b + (1 - shown.b) * lighter);
      // base is the sum of the series already stacked, in uses. With top 40, values of 10 and 20
      // fill the plot from 0 to a quarter, then from a quarter to three quarters.
      const double y0 = TOP + PLOT_HEIGHT - base / top * PLOT_HEIGHT;
      const double y1 = TOP + PLOT_HEIGHT - (base + value) / top * PLOT_HEIGHT;
      cairo_rectangle(cr, x, y1, barWidth, y0 - y1);
      cairo_fill(cr);
      base += value;
    }
    const bool labelled = m % labelEvery == 0;
    cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
    if (labelled) text(cr, x + barWidth / 2, TOP + PLOT_HEIGHT + 18, report.months[m], 0.5);
    // Goes on a second line when the month has its own label, otherwise in that label's place.
    if (soFar) text(cr, x + barWidth / 2, TOP + PLOT_HEIGHT + (labelled ? 34 : 18), "so far", 0.5);
  }
  cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
  cairo_move_to(cr, LEFT, TOP + PLOT_HEIGHT + 0.5);
  cairo_line_to(cr, LEFT + PLOT_WIDTH, TOP + PLOT_HEIGHT + 0.5);
  cairo_stroke(cr);
  text(cr, LEFT + PLOT_WIDTH / 2, MONTHS_HEIGHT - 18, "month", 0.5);
}

// The legend, busiest door first.
void drawLegend(cairo_t* cr, const Report& report) {
  double y = TOP + 8;
  for (std::size_t s = 0; s < report.series.size(); ++s) {
    const ChartColour& colour = seriesColour(report, s);
    cairo_set_source_rgb(cr, colour.r, colour.g, colour.b);
    cairo_rectangle(cr, CHART_WIDTH - RIGHT + 16, y - 10, 12, 12);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    // cut goes by UTF-8 lead bytes, so the name passes through shownText before it is shortened.
    text(cr, CHART_WIDTH - RIGHT + 34, y, cut(shownText(report.series[s].name)));
    y += 22;
  }
}

// One panel of plain bars under the months: a title, a bar and a label for
// each value, the busiest bar's count at its top.
void drawPanel(cairo_t* cr, double x, double width, const char* title,
               const std::vector<std::string>& labels, const std::uint64_t* values,
               std::size_t labelEvery) {
  constexpr double PANEL_TOP = MONTHS_HEIGHT + 40;
  constexpr double PANEL_HEIGHT = CHART_HEIGHT - PANEL_TOP - 40;
  constexpr double TALLEST = PANEL_HEIGHT - 20;  // room for its count above it
  cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, 14);
  text(cr, x, PANEL_TOP - 16, title);
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 12);
  // labels must not be empty, and values must hold at least as many numbers, as only labels
  // carries the length.
  const std::uint64_t most = *std::max_element(values, values + labels.size());
  const double slot = width / static_cast<double>(labels.size());
  const double barWidth = slot * 0.7;
  const ChartColour& colour = SERIES_COLOURS[0];
  for (std::size_t i = 0; i < labels.size(); ++i) {
    const double left = x + slot * static_cast<double>(i) + (slot - barWidth) / 2;
    // With no uses at all the bars have no height, and nothing is divided by zero.
    const double height =
        most == 0 ? 0 : static_cast<double>(values[i]) / static_cast<double>(most) * TALLEST;
    cairo_set_source_rgb(cr, colour.r, colour.g, colour.b);
    cairo_rectangle(cr, left, PANEL_TOP + PANEL_HEIGHT - height, barWidth, height);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
    if (i % labelEvery == 0)
      text(cr, left + barWidth / 2, PANEL_TOP + PANEL_HEIGHT + 18, labels[i], 0.5);
    // Values that tie for the busiest each get the count.
    if (values[i] == most && most > 0) {
      text(cr, left + barWidth / 2, PANEL_TOP + PANEL_HEIGHT - height - 5, groupedNumber(most),
           0.5);
    }
  }
  cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
  cairo_move_to(cr, x, PANEL_TOP + PANEL_HEIGHT + 0.5);
  cairo_line_to(cr, x + width, PANEL_TOP + PANEL_HEIGHT + 0.5);
  cairo_stroke(cr);
}

void drawHoursAndWeekdays(cairo_t* cr, const Report& report) {
  std::vector<std::string> hours;
  for (int hour = 0; hour < 24; ++hour) hours.push_back(std::to_string(hour));
  drawPanel(cr, LEFT, 440, "Uses by hour of day", hours, report.byHour.data(), 3);
  std::vector<std::string> days;
  for (const std::string_view day : WEEKDAY_NAMES) days.emplace_back(day.substr(0, 3));
  // Starts 40 units right of the first panel's end and stops 16 short of the picture's edge.
  drawPanel(cr, LEFT + 480, CHART_WIDTH - LEFT - 480 - 16, "Uses by weekday", days,
            report.byWeekday.data(), 1);
}

void draw(cairo_t* cr, const Report& report) {
  drawTitle(cr);
  const std::size_t months = report.months.size();
  const std::vector<std::uint64_t> totals = monthTotals(report);
  const std::uint64_t most = totals.empty() ? 0 : *std::max_element(totals.begin(), totals.end());
  const double step = scaleStep(static_cast<double>(most));
  // Rounds the busiest month up to a whole step: 1234 uses give a step of 500 and a top of 1500.
  // With no uses both are 1, so top can always be divided by.
  const double top = std::max(step, std::ceil(static_cast<double>(most) / step) * step);
  drawScale(cr, top, step);
  // Comes before the check for months, so the panels are drawn even when the plot is empty. It
  // leaves the font regular and at size 12 again for the bars and legend.
  drawHoursAndWeekdays(cr, report);
  if (months == 0) {
    cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
    text(cr, LEFT + PLOT_WIDTH / 2, TOP + PLOT_HEIGHT / 2, "no uses to show", 0.5);
    return;
  }
  drawBars(cr, report, top);
  drawLegend(cr, report);
}

}  // namespace

bool chartsDrawn() { return true; }

std::string chartPng(const Report& report) {
  // cairo returns a surface even when it cannot make one; the error passes into the context, where
  // checkDrawn finds it.
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, CHART_WIDTH, CHART_HEIGHT);
  cairo_t* cr = cairo_create(surface);
  draw(cr, report);
  try {
    checkDrawn(cr);
  } catch (const RunFailure&) {
    cairo_surface_destroy(surface);
    throw;
  }
  cairo_destroy(cr);
  std::string png;
  cairo_surface_write_to_png_stream(surface, appendBytes, &png);
  cairo_surface_destroy(surface);
  return png;
}

std::string chartSvg(const Report& report) {
  // The surface keeps this string's address and writes to it until it is finished, so the string
  // has to outlive it.
  std::string svg;
  cairo_surface_t* surface =
      cairo_svg_surface_create_for_stream(appendBytes, &svg, CHART_WIDTH, CHART_HEIGHT);
  // Pixels, as the PNG has them, not points.
  cairo_svg_surface_set_document_unit(surface, CAIRO_SVG_UNIT_PX);
  cairo_t* cr = cairo_create(surface);
  draw(cr, report);
  try {
    checkDrawn(cr);
  } catch (const RunFailure&) {
    cairo_surface_destroy(surface);
    throw;
  }
  cairo_destroy(cr);
  // Finishing writes out the rest of the document, so svg is complete only after this.
  cairo_surface_finish(surface);
  cairo_surface_destroy(surface);
  return svg;
}

// Call it only when no cairo object is left. cairo goes first because its font caches hold
// fontconfig objects, which FcFini needs to find released.
void releaseChartLibraries() {
  cairo_debug_reset_static_data();
  FcFini();
}

}  // namespace tavrell::stats
