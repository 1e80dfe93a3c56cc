// The real game scene on the headless front end, booted through the runtime into the menu.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "core/camera_controller.h"
#include "core/game_state_controller.h"
#include "core/level_state_controller.h"
#include "enemies/cube.h"
#include "enemies/enemy_controller.h"
#include "platform/headless/headless.h"
#include "scenes/runtime.h"

namespace game::testing {

class PlayFixture : public ::testing::Test {
 protected:
  void Boot(game::RuntimeOptions options = {}, eng::KeyValueStore* store = nullptr) {
    options.debug = true;
    rt = std::make_unique<game::GameRuntime>(options, store);
    rt->Boot();
    h = std::make_unique<eng::Headless>(rt->engine(), options.width, options.height);
    h->SetMobile(mobile);
    ASSERT_TRUE(h->RunUntil([&] { return rt->engine().activeSceneName() == "Game"; }, 10.f));
  }
  void SetUp() override { Boot(); }

  eng::Engine& e() { return rt->engine(); }
  eng::Headless& hl() { return *h; }
  void Start() { GameStateController::Instance()->StartGameButtonPress(); }
  // No waves: the level flow stands still, so only what a test places is in the field.
  void StopWaves() { LevelStateController::Instance()->SetEnabled(false); }
  // Into play with no waves of its own, one frame on.
  void PlayWithoutWaves() {
    StopWaves();
    Start();
    h->Step();
  }
  // A normal wave into the field; its last cube (null when it brought none).
  Cube* SpawnNormalWave() {
    EnemyController& enemies = *EnemyController::Instance();
    enemies.SpawnNewEnemyWave(WaveType::Normal);
    Cube* last = nullptr;
    for (auto& c : enemies.cubes())
      if (c) last = c.get();
    return last;
  }
  // Waits for the camera's zoom to the easy size to end.
  void SettleCamera() {
    ASSERT_TRUE(h->RunUntil([] { return !CameraController::Instance()->changing(); }, 5.f));
  }
  // Screen pixel x of a world x (camera centred on x = 0).
  float ScreenX(float worldX) { return eng::Camera::main()->WorldToScreenPoint({worldX, 0, 0}).x; }
  template <class T> T& Find() {
    T* t = e().FindObjectOfType<T>();
    EXPECT_NE(t, nullptr);
    return *t;
  }
  // Lines of the engine log that start with `prefix`.
  std::vector<std::string> LogLines(const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& l : e().log().lines())
      if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
  }

  bool mobile = false;  // set before Boot: the swipe input picks touch or mouse at its start
  std::unique_ptr<game::GameRuntime> rt;
  std::unique_ptr<eng::Headless> h;
};

}  // namespace game::testing
