// The aggregate of a sweep as one HTML page, drawn like the pacing chart: the win rate per level
// with its 95% interval, and the spread of time of play per level, then the tables as text.
#pragma once

#include <string>

#include "app/sim/sweep.h"

namespace app::sim {

std::string ReportHtml(const Aggregate& a);

}  // namespace app::sim
