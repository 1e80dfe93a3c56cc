// Numbers on the command line: plain decimal only. "0x10", "+5", " 5", "1e3" and "inf" are
// refused rather than read some other way than the person meant.
#pragma once

#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>
#include <type_traits>

namespace app {

// Digits, and for a floating-point T at most one '.' with digits on both sides. No sign: no
// option takes a negative value.
inline bool IsPlainDecimal(std::string_view s, bool fraction) {
  size_t digits = 0, point = std::string_view::npos;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] >= '0' && s[i] <= '9')
      ++digits;
    else if (s[i] == '.' && fraction && point == std::string_view::npos)
      point = i;
    else
      return false;
  }
  if (digits == 0) return false;
  return point == std::string_view::npos || (point > 0 && point + 1 < s.size());
}

// The value of `s` if it is plain decimal and fits T; nothing otherwise.
template <class T>
std::optional<T> ParseDecimal(std::string_view s) {
  if (!IsPlainDecimal(s, std::is_floating_point_v<T>)) return std::nullopt;
  T v{};
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  if constexpr (std::is_floating_point_v<T>)
    if (!std::isfinite(v)) return std::nullopt;
  return v;
}

}  // namespace app
