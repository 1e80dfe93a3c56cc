// Level data of the waves: pattern sets, patterns and cube slots.
#pragma once

#include <vector>

#include "enemies/cube_kinds.h"

namespace game {

// One cube slot, in cube sizes: X from the centre line, Y above the spawn line.
struct EnemyData {
  float X = 0;
  float Y = 0;
  EnemyBaseColor BaseColor = EnemyBaseColor::Green;
};

struct Pattern {
  std::vector<EnemyData> Position;
};

struct EnemyPatternData {
  std::vector<Pattern> Patterns;
};

}  // namespace game
