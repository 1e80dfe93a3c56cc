#include "enemies/enemy_lifes_in_level.h"

#include <cmath>
#include <algorithm>
#include <limits>
#include <optional>

#include "persistence/save_manager.h"

namespace game {

namespace {
std::optional<EnemyLifesInLevel::StartCurve> experiment;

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

void EnemyLifesInLevel::SetStartCurveForExperiment(std::optional<StartCurve> curve) { experiment = curve; }

int EnemyLifesInLevel::StartValueFor(const StartCurve& curve, int level) {
  // Saturates: a long run's level times a step must not overflow.
  int64_t v = int64_t{curve.base} + int64_t{curve.step} * (std::max(level, 1) - int64_t{1});
  return static_cast<int>(std::clamp<int64_t>(v, 0, 1'000'000));
}

int EnemyLifesInLevel::GetStartValueForCurrentLevel() const {
  if (!experiment) return 1;
  SaveManager* saves = SaveManager::Instance();
  return StartValueFor(*experiment, saves ? saves->GetSave().Level : 1);
}

int EnemyLifesInLevel::GetLifeForColor(EnemyBaseColor enemyBaseColor) const {
  switch (enemyBaseColor) {
    case EnemyBaseColor::Red: return _red;
    case EnemyBaseColor::Yellow: return _yellow;
    default: return _green;
  }
}

}  // namespace game
