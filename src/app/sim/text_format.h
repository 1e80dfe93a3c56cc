// Locale-free number texts for the summary and the plot.
#pragma once

#include <string>

namespace app::sim {

// `v` with exactly `decimals` digits after the point.
std::string Fixed(double v, int decimals);
// Seconds as m:ss.s (or h:mm:ss.s from an hour on).
std::string Clock(double seconds);

}  // namespace app::sim
