#pragma once
// The size charts' part of the window benchmark (gui_charts.cpp).

#include <string>

namespace fv::bench {

// Recomputing and drawing both charts for a folder of 100,000 files against
// the core's sort of the same rows by size; the pie turning at its shortest
// interval against the longest event-loop gap. Prints its lines.
void ChartFigures(const std::string& dir);

}  // namespace fv::bench
