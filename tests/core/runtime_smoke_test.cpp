// The game starts from program start through the gate into the game scene's menu.
#include <gtest/gtest.h>

#include "core/game_state_controller.h"
#include "core/level_state_controller.h"
#include "enemies/enemy_controller.h"
#include "platform/headless/headless.h"
#include "scenes/runtime.h"

using namespace game;

// Boots the whole runtime with default options and waits, within a limit, for the scene named Game
// to become active. It then presses start and expects wave 1, with cubes, after one step.
TEST(Runtime, BootsThroughTheGateIntoTheMenuAndPlays) {
  GameRuntime rt({});
  rt.Boot();
  eng::Headless h(rt.engine(), 1080, 1920);
  ASSERT_TRUE(h.RunUntil([&] { return rt.engine().activeSceneName() == "Game"; }, 2.f));
  // Reaching the scene does not start play; that takes the button press.
  EXPECT_FALSE(GameStateController::IsGame());
  GameStateController::Instance()->StartGameButtonPress();
  h.Step();
  EXPECT_TRUE(GameStateController::IsGame());
  EXPECT_EQ(LevelStateController::Instance()->currentWave(), 1);
  EXPECT_FALSE(EnemyController::Instance()->cubes().empty());
}
