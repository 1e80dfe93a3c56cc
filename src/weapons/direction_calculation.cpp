/*
 * Builds a fan from the middle outwards, one pair per whole grade, with a spacing that narrows as
 * the grade rises.
 */
#include "weapons/direction_calculation.h"

#include <cmath>

namespace game {

std::vector<eng::Vec2> DirectionCalculation::GetDirections(float grade, float baseAngle) {
  std::vector<eng::Vec2> directions;
  // With baseAngle 30, grade 5 spaces by 25, and grade 25 stops at 10 instead of 5.
  float a = eng::mathf::Clamp(baseAngle - grade, baseAngle / 3.f, baseAngle);
  if (grade <= 0) return directions;
  for (int k = 1; static_cast<float>(k) <= grade; ++k) {
    float angle = a * static_cast<float>(k);
    directions.push_back(GetDirectionFromAngle(-angle));
    directions.push_back(GetDirectionFromAngle(angle));
  }
  return directions;
}

eng::Vec2 DirectionCalculation::GetDirectionFromAngle(float angle) {
  float r = angle * eng::mathf::Pi / 180.f;
  return {std::cos(r), std::sin(r)};
}

}  // namespace game
