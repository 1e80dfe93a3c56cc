/*
 * Formats numbers and strings for reports, each function working from its arguments alone. Percent
 * builds on Fixed and TimeText on Clock, so a change to rounding or to the handling of odd values
 * in either reaches both.
 */
#include "app/sim/text_format.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace app::sim {

std::string Fixed(double v, int decimals) {
  if (!std::isfinite(v)) return "0";
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
  std::string s(buf, res.ptr);
  // A small negative can round to zero and keep its sign: -0.04 at one decimal gives "-0.0", which
  // becomes "0.0".
  if (s.find_first_not_of("-0.") == std::string::npos && s[0] == '-') s.erase(0, 1);  // no "-0.0"
  return s;
}

std::string XmlEscape(const std::string& s) {
  std::string o;
  for (char c : s) {
    if (c == '<') o += "&lt;";
    else if (c == '>') o += "&gt;";
    else if (c == '&') o += "&amp;";
    else if (c == '"') o += "&quot;";
    else o += c;
  }
  return o;
}

std::string Clock(double seconds) {
  // Written as a negation so that NaN, which fails every comparison, also becomes 0.
  if (!(seconds > 0)) seconds = 0;
  // Rounding comes before the split so that it carries: 59.96 gives 600 tenths and "1:00.0", not
  // "0:60.0".
  long tenths = std::lround(seconds * 10);
  long h = tenths / 36000, m = tenths / 600 % 60, s = tenths / 10 % 60, t = tenths % 10;
  char buf[48];
  if (h > 0)
    std::snprintf(buf, sizeof buf, "%ld:%02ld:%02ld.%ld", h, m, s, t);
  else
    std::snprintf(buf, sizeof buf, "%ld:%02ld.%ld", m, s, t);
  return buf;
}

std::string Pad(std::string s, size_t width, bool right) {
  if (s.size() >= width) return s;
  return right ? std::string(width - s.size(), ' ') + s : s + std::string(width - s.size(), ' ');
}

std::string Percent(double share) { return Fixed(100 * share, 1) + "%"; }

std::string TimeText(double seconds) { return std::isinf(seconds) ? "never" : Clock(seconds); }

}  // namespace app::sim
