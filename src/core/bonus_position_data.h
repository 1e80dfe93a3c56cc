#pragma once

#include <vector>

namespace game {

// The bonus points of one stage, as fractions of the stage's length, ascending.
struct BonusPositionData {
  std::vector<float> Positions;
};

}  // namespace game
