#include "app/sim/text_format.h"

#include <charconv>
#include <cmath>

namespace app::sim {

std::string Fixed(double v, int decimals) {
  if (!std::isfinite(v)) return "0";
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
  std::string s(buf, res.ptr);
  if (s.find_first_not_of("-0.") == std::string::npos && s[0] == '-') s.erase(0, 1);  // no "-0.0"
  return s;
}

std::string Clock(double seconds) {
  if (!(seconds > 0)) seconds = 0;
  long tenths = std::lround(seconds * 10);
  long h = tenths / 36000, m = tenths / 600 % 60, s = tenths / 10 % 60, t = tenths % 10;
  auto two = [](long x) { return (x < 10 ? "0" : "") + std::to_string(x); };
  std::string tail = two(s) + "." + std::to_string(t);
  return h > 0 ? std::to_string(h) + ":" + two(m) + ":" + tail : std::to_string(m) + ":" + tail;
}

}  // namespace app::sim
