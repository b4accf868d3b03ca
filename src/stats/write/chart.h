#pragma once

#include <string>

#include "stats/tally/usage_report.h"

namespace tavrell::stats {

/// True where the chart can be drawn (the build has cairo).
bool chartsDrawn();

inline constexpr int CHART_WIDTH = 800;
inline constexpr int CHART_HEIGHT = 800;
/// Of the height, the uses per door per month's; hours and weekdays below.
inline constexpr int MONTHS_HEIGHT = 500;

/// The chart of uses per door per month, and below it the uses by hour and
/// by weekday, 800 x 800, as PNG or SVG bytes.
/// The names are drawn as glyphs, so no name reaches the SVG as text.
std::string chartPng(const Report& report);
std::string chartSvg(const Report& report);

/// Lets go of what the drawing libraries keep for the program's lifetime
/// (font caches), so that a leak checker sees only leaks of our own.
void releaseChartLibraries();

}  // namespace tavrell::stats
