/*
 * Turns level data into live cubes: a wave is one pattern instantiated slot by slot, a boss is one
 * template whose child cubes are collected. Both take lifes from the lifes component found in
 * Awake and return references to the cubes. Only Spawn advances the step those lifes are computed
 * from, so a boss gets the values of the last wave built.
 */
#include "enemies/enemy_spawn.h"

#include <algorithm>
#include <limits>

#include "enemies/cube.h"
#include "enemies/enemy_lifes_in_level.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/random.h"

namespace game {

void EnemySpawn::Awake() { _enemyLifes = GetComponent<EnemyLifesInLevel>(); }

const Pattern* EnemySpawn::GetRandomPattern(WaveType type) const {
  const EnemyPatternData& set = type == WaveType::Boss   ? _bossEnemyPatterns
                                : type == WaveType::Easy ? _easyEnemyPatterns
                                                         : _normalEnemyPatterns;
  if (set.Patterns.empty()) return nullptr;  // the loader refuses empty sets
  // Relies on Range leaving out its upper bound: size() itself would be past the end.
  int index = eng::Random::Range(0, static_cast<int>(set.Patterns.size()));
  return &set.Patterns[static_cast<size_t>(index)];
}

std::vector<eng::Ref<Cube>> EnemySpawn::Spawn(WaveType type) {
  std::vector<eng::Ref<Cube>> cubes;
  // Without a main camera the last height stays in use, 0 at first.
  if (eng::Camera* cam = eng::Camera::main()) _startPositionY = cam->ViewportToWorldPoint({0, 1.07f, 0}).y;
  // Stops at the int maximum instead of overflowing. The step rises before the lifes are computed,
  // so the first wave is built with step 1.
  if (_step < std::numeric_limits<int>::max()) ++_step;
  if (_enemyLifes) _enemyLifes->CalculationCurrentLifeValues(_step);
  const Pattern* pattern = GetRandomPattern(type);
  if (!pattern || !_cubPref) return cubes;
  for (const EnemyData& e : pattern->Position) {
    // With a cube size of 0.5, a slot at X -2, Y 3 lands at x -1 and 1.5 above the start height.
    eng::GameObject& obj =
        engine().Instantiate(_cubPref, {e.X * _cubeSize, _startPositionY + e.Y * _cubeSize, 0});
    Cube* cube = obj.GetComponent<Cube>();
    if (!cube) continue;
    cubes.emplace_back(cube);
    cube->Lifes = std::max(1, _enemyLifes ? _enemyLifes->GetLifeForColor(e.BaseColor) : 1);
    cube->CurrentLifes = cube->Lifes;
    cube->baseColor = e.BaseColor;
    cube->CalculateColor();
  }
  return cubes;
}

std::vector<eng::Ref<Cube>> EnemySpawn::SpawnBoss(BossType type) {
  std::vector<eng::Ref<Cube>> cubes;
  size_t index = static_cast<size_t>(type);
  // A type beyond the list or an unset template gives an empty result and creates nothing.
  if (index >= _bosses.size() || !_bosses[index]) return cubes;
  float y = 0;
  if (eng::Camera* cam = eng::Camera::main()) y = cam->ViewportToWorldPoint({0, 1.1f, 0}).y;
  eng::GameObject& boss = engine().Instantiate(_bosses[index], {0, y, 0});
  for (Cube* cube : boss.GetComponentsInChildren<Cube>()) {
    // A boss before any wave would otherwise get no lifes at all.
    cube->Lifes = std::max(1, _enemyLifes ? _enemyLifes->GetLifeForColor(cube->baseColor) : 1);
    cube->CurrentLifes = cube->Lifes;
    cube->CalculateColor();
    cubes.emplace_back(cube);
  }
  return cubes;
}

}  // namespace game
