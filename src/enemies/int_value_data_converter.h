// Short texts for big numbers on labels: 1500 -> "1.5k", 12000000 -> "12m".
#pragma once

#include <array>
#include <string>

namespace game {

class IntValueDataConverter {
 public:
  static std::string GetShortedValue(int startValue);

 private:
  static inline const std::array<const char*, 5> _literas = {"k", "m", "b", "t", "q"};
};

}  // namespace game
