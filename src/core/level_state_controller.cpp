/*
 * While play is on, each frame advances one clock, and the wave ticks, progress bar and bonus
 * points are read from it. A tick either decides the next wave and has the enemy controller spawn
 * it, or steps the boss fight. The enemy controller reports a boss kill through KillBossEvent,
 * which restarts the clock for the next stage. Opening the cards or winning clears IsGame, and the
 * clock stands still.
 */
#include "core/level_state_controller.h"

#include <cmath>
#include <cstdint>

#include "core/camera_controller.h"
#include "core/game_state_controller.h"
#include "core/trace.h"
#include "enemies/enemy_controller.h"
#include "persistence/save_manager.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "ui/in_game_ui_controller.h"

namespace game {

namespace {
InGameUIController* Hud() { return InGameUIController::Instance(); }
}  // namespace

int LevelStateController::CurrentLevel() const {
  SaveManager* saves = SaveManager::Instance();
  return saves ? saves->GetSave().Level : 1;
}

void LevelStateController::Start() {
  UpdateBonusImagePositions(_levelState);
  // A remainder is below the spawn rate, so this start value makes the first played frame tick.
  _waveTimer = _waveSpawnRate;
  _maxTimerValue = _waveSpawnRate * static_cast<float>(_maxWaveCountInState);
  if (auto* hud = Hud()) hud->UpdateLevelText(CurrentLevel(), 1);
}

void LevelStateController::Update() {
  // A developer aid; only with debug aids switched on.
  if (engine().debug && eng::Input::GetKeyDown("b")) KillBossEvent();
  if (GameStateController::IsGame()) {
    TrySpawnWave();
    UpdateSliderValue();
  }
}

void LevelStateController::OnDestroy() { RemoveEvents(); }

// Ticks when the remainder falls, as it does when the clock passes a multiple of the spawn rate:
// at rate 2, going from 1.99 to 2.01 drops it from 1.99 to 0.01.
bool LevelStateController::Timer() {
  _timer += eng::Time::deltaTime();
  float r = std::fmod(_timer, _waveSpawnRate);
  bool tick = r < _waveTimer;
  _waveTimer = r;
  return tick;
}

void LevelStateController::TrySpawnWave() {
  if (Timer()) {
    // The fight counts ticks: the first shows the banner, the second brings the boss, and with a
    // delay of 4 the fourth, sixth and so on add cube waves.
    if (_currentWaveType == WaveType::Boss) {
      int c = _bossWaveCount;
      ++_bossWaveCount;
      if (c == 0) {
        trace::Emit("banner");
        if (auto* hud = Hud()) hud->ShowFightAnim();
        OnBossBanner.Raise();
      } else if (c == 1) {
        ChangeWaveType();
        if (EnemyController* enemies = EnemyController::Instance()) enemies->SpawnBoss();
      }
      if (_bossWaveCount >= _bossWaveSpawnDelay && _bossWaveCount % 2 == 0)
        if (EnemyController* enemies = EnemyController::Instance()) enemies->SpawnNewEnemyWave(_currentWaveType);
    } else {
      // A tick that picks Boss spawns nothing; the count restarts and the banner comes one tick
      // later.
      GetWaveType(false);
      _bossWaveCount = 0;
      if (_currentWaveType != WaveType::Boss)
        if (EnemyController* enemies = EnemyController::Instance()) enemies->SpawnNewEnemyWave(_currentWaveType);
    }
  }
  TryGetBonus();
}

WaveType LevelStateController::GetWaveType(bool isKillBoss) {
  if (_currentWave < INT32_MAX) ++_currentWave;
  int n = _currentWave;
  WaveType type;
  if (n > 2) {
    // With 9 waves per stage, decisions 9, 18 and 27 give Boss. A kill forces Normal, so its own
    // decision cannot start another boss fight.
    type = (n % _maxWaveCountInState != 0 || isKillBoss) ? WaveType::Normal : WaveType::Boss;
  } else {
    type = WaveType::Easy;
    // The very first decision is announced although the type does not change.
    if (n < 2) ChangeWaveType();
  }
  if (type != _currentWaveType) {
    _currentWaveType = type;
    ChangeWaveType();
  }
  trace::Emit("wave", {{"n", n}, {"type", WaveTypeName(type)}});
  // With 28 waves, killing the boss of decision 27 makes decision 28 and wins. If open cards block
  // the win, a later decision tries again.
  if (_currentWave >= _allWaveCount) Win();
  return type;
}

void LevelStateController::ChangeWaveType() {
  OnChangeWave.Raise(_currentWaveType);
  if (CameraController* cam = CameraController::Instance()) cam->ChangeSize(_currentWaveType);
}

void LevelStateController::KillBossEvent() {
  // This comes before CollectBonus, because open cards would block the win that this decision may
  // bring.
  GetWaveType(true);
  _timer = 0;
  ++_levelState;
  trace::Emit("boss_kill", {{"stage", _levelState + 1}});
  if (auto* hud = Hud()) hud->UpdateLevelText(CurrentLevel(), _levelState + 1);
  if (_levelState <= 2) {
    CollectBonus(false);
    UpdateBonusImagePositions(_levelState);
  }
}

void LevelStateController::UpdateSliderValue() {
  float value = _timer < _maxTimerValue ? _timer / _maxTimerValue : 1.f;
  if (auto* hud = Hud()) hud->SetSliderValue(value);
}

void LevelStateController::UpdateBonusImagePositions(int index) {
  // The loader makes sure every stage that places markers has an entry.
  if (index < 0 || static_cast<size_t>(index) >= _bonusPositions.size()) return;
  auto* hud = Hud();
  const auto& positions = _bonusPositions[static_cast<size_t>(index)].Positions;
  for (size_t i = 0; i < positions.size(); ++i)
    if (hud) hud->ActiveBonusImage(static_cast<int>(i), positions[i]);
}

void LevelStateController::TryGetBonus() {
  if (_levelState < 0 || static_cast<size_t>(_levelState) >= _bonusPositions.size()) return;
  auto& positions = _bonusPositions[static_cast<size_t>(_levelState)].Positions;
  if (positions.empty()) return;
  // Only the front point is tested, so the list must ascend. On an 18 second bar, a point at 0.5
  // is reached at 9 seconds.
  if (_timer / _maxTimerValue >= positions.front()) {
    float point = positions.front();
    positions.erase(positions.begin());
    trace::Emit("bonus", {{"stage", _levelState + 1}, {"point", point}});
    CollectBonus(false);
  }
}

void LevelStateController::CollectBonus(bool) {
  eng::Log::Write("CollectBonus");
  if (GameStateController* gs = GameStateController::Instance()) gs->ShowUpgradePanel();
}

void LevelStateController::Win() {
  GameStateController* gs = GameStateController::Instance();
  // Checked before the panel is shown; the game state's own check would come too late for that.
  if (gs && !gs->canEnd()) return;
  if (auto* hud = Hud()) hud->ShowWinPanel();
  if (gs) gs->Win();
}

void LevelStateController::RemoveEvents() {
  OnChangeWave.Clear();
  OnBossBanner.Clear();
}

}  // namespace game
