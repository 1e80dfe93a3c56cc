#include "enemies/int_value_data_converter.h"

#include <cstdint>

namespace game {

std::string IntValueDataConverter::GetShortedValue(int startValue) {
  if (startValue < 1000) return std::to_string(startValue);
  // 64-bit so that unit * 1000 cannot overflow for any int input.
  int64_t value = startValue;
  int64_t unit = 1000;
  size_t index = 0;
  while (value >= unit * 1000 && index + 1 < _literas.size()) {
    unit *= 1000;
    ++index;
  }
  std::string text = std::to_string(value / unit);
  int64_t rest = value % unit;
  if (rest != 0) {
    int64_t tenth = rest / (unit / 10);  // truncated: never shows more than it is
    if (tenth != 0) {
      // Appended in two steps: GCC 12 at -O2 warns falsely (restrict) on "." + to_string(...).
      text += '.';
      text += std::to_string(tenth);
    }
  }
  return text + _literas[index];
}

}  // namespace game
