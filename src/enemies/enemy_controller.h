// Owns every live cube: builds waves and the boss through the spawner, moves the wave cubes and
// the death particles, keeps the labels and destroys queued cubes with a particle in their colour.
#pragma once

#include <cstdint>
#include <vector>

#include "core/singleton.h"
#include "core/wave_type.h"
#include "enemies/enemy_pattern_data.h"
#include "platform/event.h"
#include "platform/render.h"

namespace game {

class Cube;
class EnemySpawn;
class BossSpawn;

class EnemyController : public Singleton<EnemyController> {
 public:
  // A bullet hit a cube that lives on; a cube was destroyed (its colour, whether of the boss);
  // the boss's last cube went. Raised for sound and feedback; the game itself does not listen.
  static inline eng::Event<const Cube&> OnCubeHit;
  static inline eng::Event<EnemyBaseColor, bool> OnCubeDestroyed;
  static inline eng::Event<> OnBossDestroyed;

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  void SpawnNewEnemyWave(WaveType waveType);
  void SpawnBoss();
  void AddCubeForDestroy(Cube& cube);
  eng::Color GetColor(float value) const { return _gradient.Evaluate(value); }

  // Scene-set.
  float _enemySpeed = 2.4f;
  eng::Gradient _gradient;
  eng::Template _enemyDeathParticle;

  // Read-only views for tests and tools.
  const std::vector<eng::Ref<Cube>>& cubes() const { return _cubes; }
  const std::vector<eng::Ref<Cube>>& cubesInBoss() const { return _cubesInBoss; }
  const std::vector<eng::Ref<eng::Transform>>& deathParticles() const { return _enemyDeathParticles; }
  WaveType currentWaveType() const { return _currentWaveType; }
  float currentEnemySpeed() const { return _currentEnemySpeed; }

 private:
  void SetWaveType(WaveType newType) { _currentWaveType = newType; }
  void SetCurrentSpeed();
  void MovementEnemy();
  void MovementEnemyDeathParticles();
  void UpdateTexts();
  void DestroyCube();
  // Destroys the queued cubes of one queue; returns whether any were queued.
  bool DestroyQueued(std::vector<eng::Ref<Cube>>& queue, std::vector<eng::Ref<Cube>>& live);
  eng::Transform* SpawnDeathParticle(eng::Vec3 position, eng::Color color);

  float _currentEnemySpeed = 0;
  std::vector<eng::Ref<Cube>> _cubes;
  std::vector<eng::Ref<Cube>> _cubesInBoss;
  std::vector<eng::Ref<Cube>> _cubesForDerstroy;
  std::vector<eng::Ref<Cube>> _cubesIbBossForDerstroy;
  std::vector<eng::Ref<Cube>> _destroying;  // the queue being walked, its buffer kept
  std::vector<eng::Ref<eng::Transform>> _enemyDeathParticles;
  // Finished ones, hidden, to be fired again: a cube's death makes no object.
  std::vector<eng::Ref<eng::Transform>> _waitingDeathParticles;
  EnemySpawn* _enemySpawn = nullptr;
  BossSpawn* _bossSpawn = nullptr;
  WaveType _currentWaveType = WaveType::Normal;
  uint64_t _waveToken = 0;
};

}  // namespace game
