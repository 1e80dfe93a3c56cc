// Locale-free number texts for the summary and the plot.
#pragma once

#include <string>

namespace app::sim {

// `v` with exactly `decimals` digits after the point.
std::string Fixed(double v, int decimals);
// `s` made safe inside XML and HTML text and attribute values.
std::string XmlEscape(const std::string& s);
// Seconds as m:ss.s (or h:mm:ss.s from an hour on).
std::string Clock(double seconds);

}  // namespace app::sim
