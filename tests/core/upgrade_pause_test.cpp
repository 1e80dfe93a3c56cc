// While the cards are open nothing ends the level and the ship holds its line; an ended level
// takes no cards and cannot be resumed.
#include <gtest/gtest.h>

#include "core/camera_controller.h"
#include "core/game_state_controller.h"
#include "enemies/cube.h"
#include "enemies/enemy_controller.h"
#include "platform/camera.h"
#include "player/ship_movement.h"
#include "scenes/game_scene.h"
#include "../support/game_fixture.h"

using namespace game;
using testing_support::GameFixture;
using testing_support::PatchedDataDir;

namespace {

class UpgradePauseTest : public GameFixture {
 protected:
  // Waves that barely move and no bonus points: only the boss fight and what a test places.
  void Play(int waveTotal = 28) {
    RuntimeOptions o;
    o.dataDir = PatchedDataDir("pause" + std::to_string(waveTotal), [&](eng::Json& level) {
      level["level"]["wavePeriod"] = 2.0;
      level["level"]["waveTotal"] = waveTotal;
      level["level"]["bonusPoints"] = eng::ParseJson("[[],[],[]]");
      level["enemies"]["speed"] = 0.01;
    });
    StartGame(o);
    GameStateController::Instance()->StartGameButtonPress();
    StepFor(20.f, 0.05f);  // the boss arrives at 20 s, the view at the boss size
    ASSERT_FALSE(EnemyController::Instance()->cubesInBoss().empty());
    ClearEvents();
  }
  ShipMovement& ship() { return *engine().FindObjectOfType<ShipMovement>(); }
  eng::Vec3 shipAt() { return ship().transform().position(); }
  float ScreenX(float worldX) { return eng::Camera::main()->WorldToScreenPoint({worldX, 0, 0}).x; }
  void KillBoss() {
    h->PressKey("b");
    Step(0.05f);
  }
};

}  // namespace

// A boss kill zooms the view back to the normal size while the cards are open; the ship, kept at a
// fifth of the view's height, rises into a cube that stands still just above it. Before, that
// cube ended the level under the cards and the run hung on two panels.
TEST_F(UpgradePauseTest, TheZoomAfterABossKillLiftsTheShipIntoACubeAndNothingEnds) {
  Play();
  const float normalSize = CameraController::Instance()->_normalSize;
  const float camY = eng::Camera::main()->transform().position().y;
  const float riseTo = camY - 0.6f * normalSize;  // a fifth of the normal view above its bottom
  const eng::Vec3 start = shipAt();
  ASSERT_GT(riseTo - start.y, 0.5f);
  // Above the ship's place after the zoom, out of its reach before it.
  eng::GameObject& g = engine().Instantiate(MakeCubeTemplate(rt->data()), {start.x + 0.3f, riseTo + 0.8f, 0});
  g.GetComponent<Cube>()->Lifes = g.GetComponent<Cube>()->CurrentLifes = 100000;
  // A drag held from before the pause, moved far to the side while the cards are open.
  h->MouseDown({ScreenX(start.x), 500});
  Step(0.05f);
  KillBoss();
  ASSERT_TRUE(GameStateController::IsShowUpgradePanel());
  h->MouseMove({ScreenX(start.x + 3.f), 500});
  StepFor(2.f, 0.05f);
  EXPECT_NEAR(shipAt().y, riseTo, 1e-3f) << "the ship rose into the cube";
  EXPECT_FLOAT_EQ(shipAt().x, start.x);
  EXPECT_TRUE(GameStateController::IsShowUpgradePanel());
  EXPECT_TRUE(EventsNamed("end").empty());

  // Play resumes with the cube inside the ship and the button still held: neither ends the level
  // nor moves the ship; a new press steers again.
  GameStateController::Instance()->StartGameButtonPress();
  StepFor(1.f, 0.05f);
  EXPECT_TRUE(GameStateController::IsGame());
  EXPECT_TRUE(EventsNamed("end").empty());
  EXPECT_FLOAT_EQ(shipAt().x, start.x);
  h->MouseUp();
  Step(0.05f);
  h->MouseDown({ScreenX(start.x), 500});
  Step(0.05f);
  h->MouseMove({ScreenX(start.x - 1.f), 500});
  StepFor(0.5f, 0.05f);
  EXPECT_NEAR(shipAt().x, start.x - 1.f, 0.05f);
}

TEST_F(UpgradePauseTest, ABossKillThatWinsOpensNoCardsAndAnEndedLevelCannotResume) {
  Play(10);  // the first boss kill is the tenth decision
  KillBoss();
  ASSERT_EQ(EventsNamed("end").size(), 1u);
  EXPECT_EQ(EventsNamed("end")[0].fields["result"], "win");
  EXPECT_FALSE(GameStateController::IsShowUpgradePanel());
  EXPECT_TRUE(EventsNamed("offer").empty());
  GameStateController::Instance()->StartGameButtonPress();
  GameStateController::Instance()->ShowUpgradePanel();
  EXPECT_FALSE(GameStateController::IsGame());
  EXPECT_FALSE(GameStateController::IsShowUpgradePanel());
  std::vector<std::string> designs;
  for (auto& c : analytics.calls)
    if (c.what == "ga.design") designs.push_back(c.name);
  EXPECT_EQ(designs, (std::vector<std::string>{"level:1:start", "level:1:completeRound"}));
}
