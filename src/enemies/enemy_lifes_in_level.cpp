/*
 * Fills a table of lifes, one entry per cube kind, from a single number: the wave step plus a
 * start value. GetLifeForColor only reads that table, so CalculationCurrentLifeValues must run
 * first; until then every entry is 0.
 */
#include "enemies/enemy_lifes_in_level.h"

#include <algorithm>
#include <optional>

#include "enemies/cube_kinds.h"
#include "persistence/save_manager.h"

namespace game {

namespace {
std::optional<EnemyLifesInLevel::StartCurve> experiment;
}  // namespace

void EnemyLifesInLevel::CalculationCurrentLifeValues(int stepInLevel) {
  // Added in 64 bits, since the step may already stand at the int maximum.
  float n = static_cast<float>(static_cast<int64_t>(stepInLevel) + GetStartValueForCurrentLevel());
  for (const CubeKind& k : CubeKinds()) _lifes[static_cast<size_t>(k.color)] = k.lifes(n);
}

void EnemyLifesInLevel::SetStartCurveForExperiment(std::optional<StartCurve> curve) { experiment = curve; }

// Base 5 and step 3 at level 4 give 5 + 3 x 3 = 14. Levels below 1 count as 1, and a negative
// result becomes 0.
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
  return _lifes[static_cast<size_t>(KindOf(enemyBaseColor).color)];
}

}  // namespace game
