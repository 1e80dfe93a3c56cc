// A small scene around the enemy controller: a camera with a 10 x 20 view, the game state, the
// score and the enemy controller with its spawner, built with the game's own templates.
#pragma once

#include <functional>

#include "core/game_state_controller.h"
#include "core/level_state_controller.h"
#include "core/score.h"
#include "enemies/boss.h"
#include "enemies/boss_spawn.h"
#include "enemies/cube.h"
#include "enemies/enemy_controller.h"
#include "enemies/enemy_lifes_in_level.h"
#include "enemies/enemy_spawn.h"
#include "platform/headless/headless.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "scenes/game_data.h"
#include "scenes/game_scene.h"
#include "scenes/layers.h"
#include "core/camera_controller.h"
#include "player/swipe_detection.h"
#include "upgrades/grades_in_game.h"

namespace testing_support {

inline game::Pattern Row(std::initializer_list<game::EnemyData> slots) { return game::Pattern{slots}; }

struct MiniScene {
  eng::Engine engine;
  eng::Headless h{engine, 1000, 2000};
  game::GameData data = game::LoadGameData(CUBEFALL_DATA_DIR);
  eng::Ref<eng::Camera> camera;
  eng::Ref<game::EnemyController> enemies;
  eng::Ref<game::EnemySpawn> spawn;
  eng::Ref<game::LevelStateController> level;
  std::vector<int> scores;  // what the display would be told

  // `adjust` may change the data before the scene is built.
  explicit MiniScene(const std::function<void(game::GameData&)>& adjust = {}, bool withLevel = false) {
    if (adjust) adjust(data);
    engine.RegisterScene(0, "mini", [this, withLevel](eng::Engine& e) {
      game::layers::Configure(e.physics());
      auto& cam = e.CreateObject("Main Camera").AddComponent<eng::Camera>();
      cam.orthographicSize = 10;
      camera = &cam;
      e.CreateObject("GameState").AddComponent<game::GameStateController>();
      auto& score = e.CreateObject("Score").AddComponent<game::Score>();
      score.onShown = [this](int s, bool) { scores.push_back(s); };
      eng::GameObject& obj = e.CreateObject("EnemyController");
      auto& ec = obj.AddComponent<game::EnemyController>();
      ec._enemySpeed = data.enemySpeed;
      ec._gradient = data.gradient;
      ec._enemyDeathParticle = game::MakeDeathParticleTemplate(data);
      auto& sp = obj.AddComponent<game::EnemySpawn>();
      sp._easyEnemyPatterns = data.easyPatterns;
      sp._normalEnemyPatterns = data.normalPatterns;
      sp._bossEnemyPatterns = data.bossPatterns;
      sp._cubPref = game::MakeCubeTemplate(data);
      sp._cubeSize = data.cubeSize;
      sp._bosses = {game::MakeBossTemplate(data)};
      obj.AddComponent<game::EnemyLifesInLevel>();
      obj.AddComponent<game::BossSpawn>()._bosses = sp._bosses;
      enemies = &ec;
      spawn = &sp;
      if (withLevel) {
        auto& l = e.CreateObject("Level").AddComponent<game::LevelStateController>();
        l._bonusPositions = data.bonusPositions;
        l._allWaveCount = 1000;
        level = &l;
      }
    });
    engine.LoadScene(0);
  }

  // The scene lacks some owners of game-wide events (they empty them when they go), so the
  // subscriptions its objects made must not reach the next test.
  ~MiniScene() {
    game::LevelStateController::OnChangeWave.Clear();
    game::CameraController::OnChangeSize.Clear();
    game::SwipeDetection::OnSwiped.Clear();
    game::SwipeDetection::OnSwipeStarted.Clear();
    game::SwipeDetection::OnSwipeFinished.Clear();
    game::GradesInGame::OnUseBounce.Clear();
    game::GradesInGame::OnUseTurel.Clear();
  }

  void Play() { game::GameStateController::Instance()->StartGameButtonPress(); }
  void Pause() { game::GameStateController::Instance()->ShowUpgradePanel(); }
  void Step(float dt = 0.25f) { h.Step(dt); }
  eng::Vec2 Viewport(eng::Vec3 p) const { return camera->WorldToViewportPoint(p).xy(); }
};

}  // namespace testing_support
