#include <cairo-svg.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>

#include "base/run_failure.h"
#include "stats/write/chart.h"
#include "stats/write/report_writers.h"

namespace tavrell::stats {
namespace {

constexpr double LEFT = 64;
constexpr double RIGHT = 210;
constexpr double TOP = 52;
constexpr double BOTTOM = 64;
constexpr std::size_t LEGEND_CHARACTERS = 24;

struct Colour {
  double r, g, b;
};
// Told apart also by those who cannot tell red from green.
constexpr Colour SERIES_COLOURS[] = {{0.00, 0.45, 0.70}, {0.90, 0.62, 0.00}, {0.00, 0.62, 0.45},
                                     {0.80, 0.47, 0.65}, {0.34, 0.71, 0.91}, {0.84, 0.37, 0.00},
                                     {0.60, 0.60, 0.60}};

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// The step between the lines of the scale: 1, 2 or 5 times a power of ten,
// for four to eight lines.
double scaleStep(double most) {
  if (most <= 0) return 1;
  const double rough = most / 5;
  const double power = std::pow(10.0, std::floor(std::log10(rough)));
  for (const double factor : {1.0, 2.0, 5.0, 10.0}) {
    if (factor * power >= rough) return std::max(1.0, factor * power);
  }
  return std::max(1.0, 10 * power);
}

std::string cut(const std::string& name) {
  if (columnsOf(name) <= LEGEND_CHARACTERS) return name;
  std::string shown;
  std::size_t used = 0;
  for (const char c : name) {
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
  cairo_move_to(cr, x - extents.x_advance * alignX, y);
  cairo_show_text(cr, s.c_str());
}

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
constexpr double PLOT_HEIGHT = CHART_HEIGHT - TOP - BOTTOM;

// A series's colour; "Other doors", last, always in grey.
const Colour& seriesColour(const Report& report, std::size_t s) {
  const bool others = report.series[s].name == "Other doors" && s == report.series.size() - 1;
  return others ? SERIES_COLOURS[std::size(SERIES_COLOURS) - 1]
                : SERIES_COLOURS[std::min(s, std::size(SERIES_COLOURS) - 1)];
}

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
  for (double value = 0; value <= top + step / 2; value += step) {
    const double y = std::round(TOP + PLOT_HEIGHT - value / top * PLOT_HEIGHT) + 0.5;
    cairo_set_source_rgb(cr, 0.85, 0.85, 0.85);
    cairo_move_to(cr, LEFT, y);
    cairo_line_to(cr, LEFT + PLOT_WIDTH, y);
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
    text(cr, LEFT - 8, y + 4, groupedNumber(static_cast<std::uint64_t>(value)), 1);
  }
  cairo_save(cr);
  cairo_translate(cr, 16, TOP + PLOT_HEIGHT / 2);
  cairo_rotate(cr, -M_PI / 2);
  text(cr, 0, 0, "uses", 0.5);
  cairo_restore(cr);
}

// Stacked bars, a month each; every few months a label under them.
void drawBars(cairo_t* cr, const Report& report, double top) {
  const std::size_t months = report.months.size();
  const double slot = PLOT_WIDTH / static_cast<double>(months);
  const double barWidth = std::max(1.0, slot * 0.7);
  const std::size_t labelEvery =
      std::max<std::size_t>(1, (months * 64 + PLOT_WIDTH - 1) / PLOT_WIDTH);
  for (std::size_t m = 0; m < months; ++m) {
    const double x = LEFT + slot * static_cast<double>(m) + (slot - barWidth) / 2;
    double base = 0;
    for (std::size_t s = 0; s < report.series.size(); ++s) {
      const double value = static_cast<double>(report.series[s].perMonth[m]);
      if (value == 0) continue;
      const Colour& shown = seriesColour(report, s);
      cairo_set_source_rgb(cr, shown.r, shown.g, shown.b);
      const double y0 = TOP + PLOT_HEIGHT - base / top * PLOT_HEIGHT;
      const double y1 = TOP + PLOT_HEIGHT - (base + value) / top * PLOT_HEIGHT;
      cairo_rectangle(cr, x, y1, barWidth, y0 - y1);
      cairo_fill(cr);
      base += value;
    }
    if (m % labelEvery == 0) {
      cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
      text(cr, x + barWidth / 2, TOP + PLOT_HEIGHT + 18, report.months[m], 0.5);
    }
  }
  cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
  cairo_move_to(cr, LEFT, TOP + PLOT_HEIGHT + 0.5);
  cairo_line_to(cr, LEFT + PLOT_WIDTH, TOP + PLOT_HEIGHT + 0.5);
  cairo_stroke(cr);
  text(cr, LEFT + PLOT_WIDTH / 2, CHART_HEIGHT - 18, "month", 0.5);
}

// The legend, busiest door first.
void drawLegend(cairo_t* cr, const Report& report) {
  double y = TOP + 8;
  for (std::size_t s = 0; s < report.series.size(); ++s) {
    const Colour& colour = seriesColour(report, s);
    cairo_set_source_rgb(cr, colour.r, colour.g, colour.b);
    cairo_rectangle(cr, CHART_WIDTH - RIGHT + 16, y - 10, 12, 12);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    text(cr, CHART_WIDTH - RIGHT + 34, y, cut(shownText(report.series[s].name)));
    y += 22;
  }
}

void draw(cairo_t* cr, const Report& report) {
  drawTitle(cr);
  const std::size_t months = report.months.size();
  std::vector<std::uint64_t> totals(months);
  for (const ChartSeries& series : report.series) {
    for (std::size_t m = 0; m < months; ++m) totals[m] += series.perMonth[m];
  }
  const std::uint64_t most = totals.empty() ? 0 : *std::max_element(totals.begin(), totals.end());
  const double step = scaleStep(static_cast<double>(most));
  const double top = std::max(step, std::ceil(static_cast<double>(most) / step) * step);
  drawScale(cr, top, step);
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
  cairo_surface_finish(surface);
  cairo_surface_destroy(surface);
  return svg;
}

void releaseChartLibraries() {
  cairo_debug_reset_static_data();
  FcFini();
}

}  // namespace tavrell::stats
