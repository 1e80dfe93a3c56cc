#include "scenes/game_sounds.h"

#include <iterator>

#include "core/game_state_controller.h"
#include "core/level_state_controller.h"
#include "enemies/cube_kinds.h"
#include "enemies/enemy_controller.h"
#include "platform/engine.h"
#include "scenes/sound_bank.h"
#include "upgrades/main_grades.h"
#include "weapons/bullet_controller.h"

namespace game {

void GameSounds::Awake() {
  eng::AudioService& audio = engine().audio();
  _shot = audio.Find(sounds::Shot);
  _hit = audio.Find(sounds::Hit);
  _pop = audio.Find(sounds::Pop);
  _banner = audio.Find(sounds::BossBanner);
  _boom = audio.Find(sounds::BossBoom);
  _chime = audio.Find(sounds::Chime);
  _click = audio.Find(sounds::Click);
  _coins = audio.Find(sounds::Coins);
  _win = audio.Find(sounds::Win);
  _lose = audio.Find(sounds::Lose);
  _menuLoop = audio.Find(sounds::MusicMenu);
  _playLoop = audio.Find(sounds::MusicPlay);
  _bossLoop = audio.Find(sounds::MusicBoss);

  // Alternate two pitches a hair apart so a long burst of fire does not drone.
  _subscriptions.Add(BulletController::OnShot, [this] { Play(_shot, 0.5f, (++_shots & 1) ? 1.f : 1.04f); });
  _subscriptions.Add(EnemyController::OnCubeHit, [this](const Cube&) { Play(_hit, 0.6f); });
  _subscriptions.Add(EnemyController::OnCubeDestroyed, [this](EnemyBaseColor color, bool isBoss) {
    // The pop climbs with the cube's colour: green low, yellow higher, red highest; within a
    // colour it walks a few steps of a scale, so a wave of green cubes is a little tune rather
    // than one pop again and again (a counter, not the game's random source).
    static constexpr float kSteps[] = {1.f, 1.122f, 0.944f, 1.26f, 1.059f, 0.891f};
    float pitch = KindOf(color).popPitch;
    pitch *= kSteps[_pops++ % std::size(kSteps)];
    Play(_pop, isBoss ? 0.6f : 0.8f, pitch);
  });
  _subscriptions.Add(EnemyController::OnBossDestroyed, [this] {
    Play(_boom);
    Music(_playLoop);
  });
  _subscriptions.Add(LevelStateController::OnBossBanner, [this] {
    Play(_banner, 0.8f);
    Music(_bossLoop);
  });
  // Well under the win jingle: it comes several times a level.
  _subscriptions.Add(GameStateController::OnShowUpgradePanel, [this] { Play(_chime, 0.45f); });
  _subscriptions.Add(GameStateController::OnLevelComplete, [this] {
    Play(_win);
    Music(-1);
  });
  _subscriptions.Add(GameStateController::OnKillPlayer, [this] {
    Play(_lose);
    Music(-1);
  });
  _subscriptions.Add(GameStateController::OnMenu, [this] { Music(_menuLoop); });
  _subscriptions.Add(GameStateController::OnGameStarted, [this] {
    // Every resume after a choice is a start too: a boss fight keeps its loop.
    if (!_inBossFight) Music(_playLoop);
  });
  _subscriptions.Add(MainGrades::OnPurchase, [this](MainGrades::MainGradeType) { Play(_coins); });
  _subscriptions.Add(engine().ui().clicked, [this](eng::Button&) { Play(_click, 0.7f); });
}

void GameSounds::OnDestroy() { _subscriptions.Clear(); }

void GameSounds::Music(int loop) {
  eng::AudioService& audio = engine().audio();
  _inBossFight = loop == _bossLoop && loop >= 0;
  eng::AudioService::Change c = audio.Changing();
  audio.mixer().SetMusic(loop >= 0 ? audio.Clip(loop) : nullptr, sounds::kBeatSamples);
}

void GameSounds::Play(int id, float volume, float pitch) { engine().audio().Play(id, volume, pitch); }

}  // namespace game
