// Camera sizes per screen and wave type, interrupted changes, and what follows each zoom step.
#include <gtest/gtest.h>

#include "core/camera_controller.h"
#include "player/ship_movement.h"
#include "playfield/border_position.h"
#include "../support/game_fixture.h"

using namespace game;
using testing_support::GameFixture;

namespace {
class CameraTest : public GameFixture {
 protected:
  // Asks for the main camera on each call, because a test may start the game several times.
  float Size() { return eng::Camera::main()->orthographicSize; }
  CameraController& cam() { return *CameraController::Instance(); }
  // One second outlasts the 0.8 s size change, so the camera is at rest afterwards.
  void Settle() { StepFor(1.f, 0.1f); }
};
}  // namespace

TEST_F(CameraTest, SizesAdaptToTheScreenSoTheVisibleWidthStaysTheSame) {
  struct Screen {
    int w, h;
    float k;
  };
  // k is the screen's aspect divided by that of the 1440x2960 reference: 1080/1920 = 0.5625 over
  // 0.4865 gives 1.15625. A relatively wider screen gets a smaller size.
  const Screen screens[] = {{1440, 2960, 1.f}, {1080, 1920, 1.15625f}, {720, 1280, 1.15625f}, {1080, 2400, 0.925f}};
  for (const Screen& sc : screens) {
    SCOPED_TRACE(std::to_string(sc.w) + "x" + std::to_string(sc.h));
    StartGame({}, sc.w, sc.h);
    Settle();
    EXPECT_NEAR(Size(), rt->data().easySize / sc.k, 1e-3f);
    cam().ChangeSize(WaveType::Normal);
    Settle();
    EXPECT_NEAR(Size(), rt->data().normalSize / sc.k, 1e-3f);
    cam().ChangeSize(WaveType::Boss);
    Settle();
    EXPECT_NEAR(Size(), rt->data().bossSize / sc.k, 1e-3f);
    // The same width in world units as on the reference screen with the easy size.
    cam().ChangeSize(WaveType::Easy);
    Settle();
    // Width is twice the size times the aspect, so dividing the size by k cancels the screen's own
    // aspect and leaves the reference width.
    EXPECT_NEAR(eng::Camera::main()->halfWidth() * 2, 2 * rt->data().easySize * 1440.f / 2960.f, 1e-3f);
    // Ends this screen's game before the next starts. GoogleTest calls TearDown once more after
    // the test, so it has to bear being run twice.
    TearDown();
  }
}

TEST_F(CameraTest, ANewChangeFinishesTheRunningOneFirst) {
  StartGame({}, 1440, 2960);
  Settle();
  int raised = 0;
  CameraController::OnChangeSize.Subscribe([&] { ++raised; });
  cam().ChangeSize(WaveType::Boss);
  Step(0.1f);
  EXPECT_GT(Size(), 9.f);
  EXPECT_LT(Size(), 12.f);
  // Cleared right before the call, with no frame in between, so the count holds just what
  // ChangeSize itself raises.
  raised = 0;
  cam().ChangeSize(WaveType::Normal);
  // The boss change jumped to its end and raised its last step at once.
  EXPECT_EQ(raised, 1);
  EXPECT_FLOAT_EQ(Size(), 12.f);
  Step(0.2f);
  Step(0.2f);
  EXPECT_NEAR(Size(), 11.f, 1e-3f);  // halfway through a 0.8 s change from 12 to 10
  Settle();
  EXPECT_FLOAT_EQ(Size(), 10.f);
  EXPECT_FALSE(cam().changing());
}

TEST_F(CameraTest, OtherTypesUseTheNormalSize) {
  StartGame({}, 1440, 2960);
  for (WaveType t : {WaveType::Win, WaveType::Defauld}) {
    // Going back to the easy size first makes each type move the camera; otherwise the second
    // would pass on the 10 left by the first.
    cam().ChangeSize(WaveType::Easy);
    Settle();
    cam().ChangeSize(t);
    Settle();
    EXPECT_FLOAT_EQ(Size(), 10.f);
  }
}

TEST_F(CameraTest, WallsAndShipFollowEveryStepOfAZoom) {
  StartGame({}, 1440, 2960);
  Settle();
  int steps = 0;
  CameraController::OnChangeSize.Subscribe([&] {
    ++steps;
    eng::Camera* c = eng::Camera::main();
    BorderPosition* b = BorderPosition::Instance();
    float top = c->ViewportToWorldPoint({0, 1, 0}).y;
    // The wall's centre lies half its thickness above the view, so its lower face meets the top
    // edge.
    EXPECT_NEAR(b->_bounceBorders[2]->position().y, top + rt->data().bounceWallThickness * 0.5f, 1e-3f);
  });
  cam().ChangeSize(WaveType::Boss);
  for (int i = 0; i < 10; ++i) {
    Step(0.1f);
    ShipMovement* ship = engine().FindObjectOfType<ShipMovement>();
    ASSERT_NE(ship, nullptr);
    EXPECT_NEAR(ship->transform().position().y, eng::Camera::main()->ViewportToWorldPoint({0, 0.2f, 0}).y, 1e-3f);
  }
  // 0.8 s in 0.1 s frames gives at least 8 steps, which also proves that the checks in the handler
  // ran.
  EXPECT_GE(steps, 8);
}
