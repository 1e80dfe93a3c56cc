// Builds waves from a randomly drawn pattern of the wave type's set, and the boss.
#pragma once

#include <vector>

#include "core/wave_type.h"
#include "enemies/boss_type.h"
#include "enemies/enemy_pattern_data.h"
#include "platform/object.h"

namespace game {

class Cube;
class EnemyLifesInLevel;

class EnemySpawn : public eng::Component {
 public:
  void Awake() override;

  std::vector<eng::Ref<Cube>> Spawn(WaveType type);
  std::vector<eng::Ref<Cube>> SpawnBoss(BossType type);

  // Scene-set.
  EnemyPatternData _easyEnemyPatterns;
  EnemyPatternData _normalEnemyPatterns;
  EnemyPatternData _bossEnemyPatterns;
  eng::Template _cubPref;
  float _cubeSize = 1.f;
  std::vector<eng::Template> _bosses;

  int step() const { return _step; }

 private:
  const Pattern* GetRandomPattern(WaveType type) const;

  float _startPositionY = 0;
  EnemyLifesInLevel* _enemyLifes = nullptr;
  int _step = 0;
};

}  // namespace game
