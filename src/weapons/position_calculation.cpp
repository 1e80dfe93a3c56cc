/*
 * Lays out evenly spaced offsets from the negative end upwards.
 */
#include "weapons/position_calculation.h"

namespace game {

std::vector<float> PositionCalculation::GetPositions(float grade, float step) {
  std::vector<float> positions;
  if (grade < 0) return positions;
  // Grade 2 with step 0.5 starts at -0.5, giving -0.5, 0, 0.5.
  float first = (grade * -0.5f) * step;
  for (int i = 0; static_cast<float>(i) <= grade; ++i) positions.push_back(first + static_cast<float>(i) * step);
  return positions;
}

}  // namespace game
