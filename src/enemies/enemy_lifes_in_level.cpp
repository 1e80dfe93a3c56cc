#include "enemies/enemy_lifes_in_level.h"

#include <cmath>
#include <limits>

namespace game {

namespace {
// Truncates toward zero; a value past the int range stops at its end.
int TruncSaturated(float v) {
  if (!(v < 2147483520.f)) return std::numeric_limits<int>::max();
  return static_cast<int>(v);
}
}  // namespace

void EnemyLifesInLevel::CalculationCurrentLifeValues(int stepInLevel) {
  float n = static_cast<float>(static_cast<int64_t>(stepInLevel) + GetStartValueForCurrentLevel());
  _green = TruncSaturated(std::pow(n, 0.9f));
  _red = TruncSaturated(std::pow(n, 1.5f));
  _yellow = static_cast<int>((static_cast<int64_t>(_green) + _red) / 2);
}

int EnemyLifesInLevel::GetLifeForColor(EnemyBaseColor enemyBaseColor) const {
  switch (enemyBaseColor) {
    case EnemyBaseColor::Red: return _red;
    case EnemyBaseColor::Yellow: return _yellow;
    default: return _green;
  }
}

}  // namespace game
