// Locale-free number texts for the summary and the plot.
#pragma once

#include <cstddef>
#include <string>

namespace app::sim {

// `v` with exactly `decimals` digits after the point.
std::string Fixed(double v, int decimals);
// `s` made safe inside XML and HTML text and attribute values.
std::string XmlEscape(const std::string& s);
// Seconds as m:ss.s (or h:mm:ss.s from an hour on).
std::string Clock(double seconds);
// `s` padded with spaces to `width`, on the left (right-aligned) or on the right.
std::string Pad(std::string s, size_t width, bool right = true);
// A share as a percentage with one decimal ("12.5%").
std::string Percent(double share);
// Seconds as Clock, or "never" for an infinite time.
std::string TimeText(double seconds);

}  // namespace app::sim
