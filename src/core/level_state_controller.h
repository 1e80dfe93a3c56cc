// The level's clock and script: wave ticks, wave types, the boss fight, stages, bonus points,
// the progress bar and the win.
#pragma once

#include <functional>
#include <vector>

#include "core/bonus_position_data.h"
#include "core/singleton.h"
#include "core/wave_type.h"
#include "platform/event.h"

namespace game {

class LevelStateController : public Singleton<LevelStateController> {
 public:
  using OnChangeWaveType = std::function<void(WaveType)>;
  static inline eng::Event<WaveType> OnChangeWave;
  // The boss banner is shown.
  static inline eng::Event<> OnBossBanner;

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void KillBossEvent();

  // Scene-set.
  int _bossWaveSpawnDelay = 4;
  float _waveSpawnRate = 2.f;
  int _allWaveCount = 28;
  std::vector<BonusPositionData> _bonusPositions;

  // Read-only views for tests and tools.
  int currentWave() const { return _currentWave; }
  WaveType currentWaveType() const { return _currentWaveType; }
  int levelState() const { return _levelState; }
  float timer() const { return _timer; }
  int bossWaveCount() const { return _bossWaveCount; }
  static constexpr int kMaxWaveCountInState = 9;

 private:
  void TrySpawnWave();
  bool Timer();
  WaveType GetWaveType(bool isKillBoss);
  void ChangeWaveType();
  void UpdateSliderValue();
  void UpdateBonusImagePositions(int index);
  void TryGetBonus();
  void CollectBonus(bool isKillBoss);
  void Win();
  void RemoveEvents();
  int CurrentLevel() const;

  int _currentWave = 0;
  WaveType _currentWaveType = WaveType::Easy;
  float _timer = 0;
  float _waveTimer = 0;
  float _maxTimerValue = 0;
  int _bossWaveCount = 0;
  int _levelState = 0;
  int _maxWaveCountInState = kMaxWaveCountInState;
};

}  // namespace game
