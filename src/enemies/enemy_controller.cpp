/*
 * Keeps wave cubes and boss cubes in separate lists; while play is on, each frame moves the wave
 * cubes and labels both. Cubes out of lifes queue themselves through AddCubeForDestroy, and Update
 * later takes them out, leaving a death particle in their place. When the last boss cube goes, the
 * level controller is told and moves on to its next stage. Spent particles are kept and used
 * again.
 */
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
  // Runs before the play check: cubes queued as play stops are still removed, and a boss kill
  // handled here can itself stop play for the rest of this frame.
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
  // Worked out anew each frame, so wave cubes already on screen change speed too, as do the death
  // particles.
  _currentEnemySpeed = _currentWaveType == WaveType::Boss ? _enemySpeed * 3.f : _enemySpeed;
}

void EnemyController::MovementEnemy() {
  for (auto& cube : _cubes)
    if (cube) Movement::Move(*cube, _currentEnemySpeed);
}

void EnemyController::MovementEnemyDeathParticles() {
  // An inactive object is a spent particle, ready for reuse; an empty handle is just dropped.
  auto finished = [](const eng::Ref<eng::Transform>& t) { return !t || !t->gameObject().activeSelf(); };
  for (size_t i = 0; i < _enemyDeathParticles.size(); ++i) {
    if (finished(_enemyDeathParticles[i])) {
      // The ones behind a finished particle wait for the next frame.
      for (const auto& t : _enemyDeathParticles)
        if (t && !t->gameObject().activeSelf()) _waitingDeathParticles.push_back(t);
      std::erase_if(_enemyDeathParticles, finished);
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

// Returns true when the queue held entries, which lets DestroyCube tell a finished boss from no
// boss at all.
bool EnemyController::DestroyQueued(std::vector<eng::Ref<Cube>>& queue, std::vector<eng::Ref<Cube>>& live) {
  if (queue.empty()) return false;
  // Walk a copy: a particle's creation could in principle queue again.
  std::vector<eng::Ref<Cube>> entries;
  entries.swap(_destroying);
  entries.swap(queue);  // the queue keeps the last walk's buffer, emptied
  queue.clear();
  for (auto& entry : entries) {
    if (auto it = std::find(live.begin(), live.end(), entry); it != live.end()) live.erase(it);
    Cube* cube = entry.get();
    if (!cube) continue;  // already gone: nothing left to show
    // Colour, position and kind are read, and the event is raised, before the cube's object is
    // destroyed.
    eng::Color color = cube->Sprite ? cube->Sprite->color : eng::Color{};
    if (eng::Transform* p = SpawnDeathParticle(cube->transform().position(), color)) _enemyDeathParticles.emplace_back(p);
    OnCubeDestroyed.Raise(cube->baseColor, cube->IsBoss);
    engine().Destroy(cube->gameObject());
  }
  // Hands the emptied buffer back, so its capacity serves the next walk.
  entries.clear();
  _destroying.swap(entries);
  return true;
}

void EnemyController::DestroyCube() {
  DestroyQueued(_cubesForDerstroy, _cubes);
  // Without the first test, an empty boss list would count as a kill on every frame. If a boss's
  // last two cubes fall together, the list empties once and gives one kill.
  if (DestroyQueued(_cubesIbBossForDerstroy, _cubesInBoss) && _cubesInBoss.empty()) {
    OnBossDestroyed.Raise();
    if (LevelStateController* level = LevelStateController::Instance()) level->KillBossEvent();
  }
}

eng::Transform* EnemyController::SpawnDeathParticle(eng::Vec3 position, eng::Color color) {
  if (!_enemyDeathParticle) return nullptr;
  // Takes waiting particles from the back and discards those that are gone or have no particle
  // system; a new one is made when none is left.
  while (!_waitingDeathParticles.empty()) {
    eng::Transform* t = _waitingDeathParticles.back().get();
    _waitingDeathParticles.pop_back();
    if (!t || t->gameObject().IsDestroyRequested()) continue;
    // Waiting particles are inactive, so the search has to include inactive objects.
    auto* ps = t->gameObject().GetComponentInChildren<eng::ParticleSystem>(true);
    if (!ps) continue;
    t->SetPosition(position);
    ps->startColor = color;
    ps->Restart();
    t->gameObject().SetActive(true);
    return t;
  }
  eng::GameObject& obj = engine().Instantiate(_enemyDeathParticle, position);
  if (auto* ps = obj.GetComponentInChildren<eng::ParticleSystem>()) {
    ps->startColor = color;
    // Reuse relies on the object going inactive when its burst ends.
    ps->hideOnEnd = true;
  }
  return &obj.transform();
}

}  // namespace game
