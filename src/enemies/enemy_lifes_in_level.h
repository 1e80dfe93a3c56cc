// Lifes of a new cube by base colour, growing with the number of waves built.
#pragma once

#include <array>
#include <optional>

#include "platform/object.h"
#include "enemies/enemy_pattern_data.h"

namespace game {

class EnemyLifesInLevel : public eng::Component {
 public:
  void CalculationCurrentLifeValues(int stepInLevel);
  int GetLifeForColor(EnemyBaseColor enemyBaseColor) const;
  // 1 for every level. Only a designer's experiment in the simulation changes it (below).
  int GetStartValueForCurrentLevel() const;

  // The simulation's difficulty experiment: the start value becomes base + step x (level - 1),
  // with the level of the save record. Never set by the game itself.
  struct StartCurve {
    int base = 1, step = 0;
  };
  static void SetStartCurveForExperiment(std::optional<StartCurve> curve);  // nullopt: the fixed 1
  static int StartValueFor(const StartCurve& curve, int level);


 private:
  std::array<int, static_cast<size_t>(EnemyBaseColor::Count)> _lifes{};  // by kind
};

}  // namespace game
