#include "enemies/enemy_controller.h"

#include <algorithm>

#include "core/game_state_controller.h"
#include "core/level_state_controller.h"
#include "core/trace.h"
#include "enemies/boss_spawn.h"
#include "enemies/cube.h"
#include "enemies/enemy_spawn.h"
#include "enemies/int_value_data_converter.h"
#include "platform/engine.h"
#include "playfield/movement.h"

namespace game {

void EnemyController::Awake() {
  _enemySpawn = GetComponent<EnemySpawn>();
  _bossSpawn = GetComponent<BossSpawn>();
  _waveToken = LevelStateController::OnChangeWave.Subscribe(*this, [this](WaveType t) { SetWaveType(t); });
}

// The level flow empties its event when it goes; this covers a controller that goes alone.
void EnemyController::OnDestroy() {
  LevelStateController::OnChangeWave.Unsubscribe(_waveToken);
  OnCubeHit.Clear();
  OnCubeDestroyed.Clear();
  OnBossDestroyed.Clear();
}

void EnemyController::Update() {
  DestroyCube();
  if (!GameStateController::IsGame()) return;
  SetCurrentSpeed();
  MovementEnemy();
  MovementEnemyDeathParticles();
  UpdateTexts();
}

void EnemyController::SpawnNewEnemyWave(WaveType waveType) {
  if (!_enemySpawn) return;
  auto wave = _enemySpawn->Spawn(waveType);
  trace::Emit("spawn", {{"type", WaveTypeName(waveType)}, {"cubes", wave.size()}});
  _cubes.insert(_cubes.end(), wave.begin(), wave.end());
}

void EnemyController::SpawnBoss() {
  if (!_enemySpawn) return;
  auto boss = _enemySpawn->SpawnBoss(BossType::Sphere);
  trace::Emit("boss", {{"cubes", boss.size()}});
  _cubesInBoss.insert(_cubesInBoss.end(), boss.begin(), boss.end());
}

void EnemyController::AddCubeForDestroy(Cube& cube) {
  (cube.IsBoss ? _cubesIbBossForDerstroy : _cubesForDerstroy).emplace_back(&cube);
}

void EnemyController::SetCurrentSpeed() {
  _currentEnemySpeed = _currentWaveType == WaveType::Boss ? _enemySpeed * 3.f : _enemySpeed;
}

void EnemyController::MovementEnemy() {
  for (auto& cube : _cubes)
    if (cube) Movement::Move(*cube, _currentEnemySpeed);
}

void EnemyController::MovementEnemyDeathParticles() {
  for (size_t i = 0; i < _enemyDeathParticles.size(); ++i) {
    if (!_enemyDeathParticles[i]) {
      // The ones behind a finished particle wait for the next frame.
      std::erase_if(_enemyDeathParticles, [](const eng::Ref<eng::Transform>& t) { return !t; });
      return;
    }
    Movement::MoveParticle(*_enemyDeathParticles[i], _currentEnemySpeed);
  }
}

void EnemyController::UpdateTexts() {
  auto label = [](const eng::Ref<Cube>& cube) {
    if (cube && cube->Text) cube->Text->text = IntValueDataConverter::GetShortedValue(cube->CurrentLifes);
  };
  for (auto& cube : _cubesInBoss) label(cube);
  for (auto& cube : _cubes) label(cube);
}

bool EnemyController::DestroyQueued(std::vector<eng::Ref<Cube>>& queue, std::vector<eng::Ref<Cube>>& live) {
  if (queue.empty()) return false;
  // Walk a copy: a particle's creation could in principle queue again.
  auto entries = std::move(queue);
  queue.clear();
  for (auto& entry : entries) {
    if (auto it = std::find(live.begin(), live.end(), entry); it != live.end()) live.erase(it);
    Cube* cube = entry.get();
    if (!cube) continue;  // already gone: nothing left to show
    eng::Color color = cube->Sprite ? cube->Sprite->color : eng::Color{};
    if (eng::Transform* p = SpawnDeathParticle(cube->transform().position(), color)) _enemyDeathParticles.emplace_back(p);
    OnCubeDestroyed.Raise(cube->baseColor, cube->IsBoss);
    engine().Destroy(cube->gameObject());
  }
  return true;
}

void EnemyController::DestroyCube() {
  DestroyQueued(_cubesForDerstroy, _cubes);
  if (DestroyQueued(_cubesIbBossForDerstroy, _cubesInBoss) && _cubesInBoss.empty()) {
    OnBossDestroyed.Raise();
    if (LevelStateController* level = LevelStateController::Instance()) level->KillBossEvent();
  }
}

eng::Transform* EnemyController::SpawnDeathParticle(eng::Vec3 position, eng::Color color) {
  if (!_enemyDeathParticle) return nullptr;
  eng::GameObject& obj = engine().Instantiate(_enemyDeathParticle, position);
  if (auto* ps = obj.GetComponentInChildren<eng::ParticleSystem>()) ps->startColor = color;
  return &obj.transform();
}

}  // namespace game
