// Lifes of a new cube by base colour, growing with the number of waves built.
#pragma once

#include "platform/object.h"
#include "enemies/enemy_pattern_data.h"

namespace game {

class EnemyLifesInLevel : public eng::Component {
 public:
  void CalculationCurrentLifeValues(int stepInLevel);
  int GetLifeForColor(EnemyBaseColor enemyBaseColor) const;
  int GetStartValueForCurrentLevel() const { return 1; }

  int green() const { return _green; }
  int yellow() const { return _yellow; }
  int red() const { return _red; }

 private:
  int _green = 0;
  int _yellow = 0;
  int _red = 0;
};

}  // namespace game
