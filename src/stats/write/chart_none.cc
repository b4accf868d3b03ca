// Where the build has no cairo (the Windows build: Debian has no MinGW
// cairo), there is no chart; the tables, CSV, JSON and page are all there.

#include "stats/write/chart.h"

namespace tavrell::stats {

bool chartsDrawn() { return false; }
std::string chartPng(const Report&) { return {}; }
std::string chartSvg(const Report&) { return {}; }
void releaseChartLibraries() {}

}  // namespace tavrell::stats
