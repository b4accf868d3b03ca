#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "stats/tally/usage_report.h"

namespace tavrell::stats {

/// What every drawing of the month chart shares: its colours and its scale.
struct ChartColour {
  double r, g, b;
};

/// Told apart also by those who cannot tell red from green; the last, grey,
/// is "Other doors".
inline constexpr ChartColour SERIES_COLOURS[] = {
    {0.00, 0.45, 0.70}, {0.90, 0.62, 0.00}, {0.00, 0.62, 0.45}, {0.80, 0.47, 0.65},
    {0.34, 0.71, 0.91}, {0.84, 0.37, 0.00}, {0.60, 0.60, 0.60}};

/// A series's colour; "Other doors", last, always in grey.
inline const ChartColour& seriesColour(const Report& report, std::size_t s) {
  const bool others = report.series[s].name == "Other doors" && s == report.series.size() - 1;
  return others ? SERIES_COLOURS[std::size(SERIES_COLOURS) - 1]
                : SERIES_COLOURS[std::min(s, std::size(SERIES_COLOURS) - 1)];
}

/// A month not yet over is drawn this much lighter, towards white.
inline constexpr double SO_FAR_LIGHTER = 0.55;

/// The step between the lines of the scale: 1, 2 or 5 times a power of ten,
/// for four to eight lines.
inline double scaleStep(double most) {
  if (most <= 0) return 1;
  const double rough = most / 5;
  const double power = std::pow(10.0, std::floor(std::log10(rough)));
  for (const double factor : {1.0, 2.0, 5.0, 10.0}) {
    if (factor * power >= rough) return std::max(1.0, factor * power);
  }
  return std::max(1.0, 10 * power);
}

/// Each month's uses, all series together.
inline std::vector<std::uint64_t> monthTotals(const Report& report) {
  std::vector<std::uint64_t> totals(report.months.size());
  for (const ChartSeries& series : report.series) {
    for (std::size_t m = 0; m < totals.size(); ++m) totals[m] += series.perMonth[m];
  }
  return totals;
}

}  // namespace tavrell::stats
