// Additions of scores and coins stop at the int range instead of overflowing.
#pragma once

#include <cstdint>
#include <limits>

namespace game {

inline int SaturatingAdd(int a, int b) {
  int64_t s = static_cast<int64_t>(a) + b;
  if (s > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (s < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(s);
}

}  // namespace game
