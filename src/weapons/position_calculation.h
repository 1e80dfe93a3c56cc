// Horizontal offsets of the front bullets of a volley.
#pragma once

#include <vector>

namespace game {

class PositionCalculation {
 public:
  // grade + 1 offsets spaced by step and centred on 0; empty for a negative grade.
  static std::vector<float> GetPositions(float grade, float step);
};

}  // namespace game
