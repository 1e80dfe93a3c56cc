// Directions of a side fan: pairs left, right at growing angles from straight up.
#pragma once

#include <vector>

#include "platform/math.h"

namespace game {

class DirectionCalculation {
 public:
  // 2 * grade directions (cosine, sine) for angles -a, +a, -2a, +2a, ... with
  // a = clamp(baseAngle - grade, baseAngle / 3, baseAngle); empty for grade <= 0.
  static std::vector<eng::Vec2> GetDirections(float grade, float baseAngle);
  // (cos, sin) of `angle` degrees.
  static eng::Vec2 GetDirectionFromAngle(float angle);
};

}  // namespace game
