// The ship follows the drag inside the view's margins, is blocked by a cube at its side, keeps
// its height through zooms; the turret group trails it; the stars shift against it.
#include <gtest/gtest.h>

#include "enemies/cube.h"
#include "play_fixture.h"
#include "player/ship_movement.h"
#include "player/stars_movement.h"
#include "player/turel_movement.h"
#include "scenes/game_scene.h"
#include "upgrades/grades_in_game.h"

using namespace game;

namespace {
class Ship : public game::testing::PlayFixture {
 protected:
  void SetUp() override {
    PlayFixture::SetUp();
    StopWaves();
    Start();
    SettleCamera();
  }
  ShipMovement& ship() { return Find<ShipMovement>(); }
  float x() { return ship().transform().position().x; }
  float RightBound() { return eng::Camera::main()->ViewportToWorldPoint({1, 0, 0}).x * 0.9f; }
  // Drags from the ship's place by `offset` world units and holds for `seconds`.
  void Drag(float offset, float seconds = 0.5f) {
    float from = ScreenX(x());
    hl().MouseDown({from, 400});
    hl().Step();
    hl().MouseMove({ScreenX(x() + offset), 400});
    hl().Run(seconds);
    hl().MouseUp();
    hl().Step();
  }
  // A cube placed beside the ship (negative side: left), touching it.
  Cube& CubeBeside(float side) {
    eng::Vec3 s = ship().transform().position();
    eng::GameObject& g = e().Instantiate(MakeCubeTemplate(rt->data()), {s.x + side * 0.9f, s.y, 0});
    Cube* c = g.GetComponent<Cube>();
    c->Lifes = c->CurrentLifes = 1000;
    hl().Step();
    return *c;
  }
};
}  // namespace

TEST_F(Ship, ADragFarRightStopsAtTheRightMargin) {
  Drag(50.f);
  EXPECT_NEAR(x(), RightBound(), 1e-4f);
  Drag(-100.f);
  EXPECT_NEAR(x(), -RightBound(), 1e-4f);
}

TEST_F(Ship, ACubeAtTheSideBlocksMovesTowardItOnly) {
  for (float side : {-1.f, 1.f}) {
    Cube& cube = CubeBeside(side);
    ASSERT_EQ(ship().enemyTransform(), &cube.transform()) << "side " << side;
    float before = x();
    Drag(side * 2.f);
    EXPECT_FLOAT_EQ(x(), before) << "toward the cube, side " << side;
    Drag(-side * 2.f);
    EXPECT_NEAR(x(), before - side * 2.f, 0.05f) << "away from the cube, side " << side;
    // Moving away ended the contact.
    hl().Step();
    EXPECT_EQ(ship().enemyTransform(), nullptr);
    e().Destroy(cube.gameObject());
    hl().Step();
  }
}

TEST_F(Ship, OnlyTheLatestSideCubeIsRememberedAndADestroyedOneStopsBlocking) {
  ShipMovement& s = ship();
  eng::GameObject& a = e().CreateObject("A");
  eng::GameObject& b = e().CreateObject("B");
  a.transform().localPosition = {x() - 1, 0, 0};
  s.AddEnemy(&a.transform());
  s.AddEnemy(&b.transform());
  s.RemoveEnemy(&a.transform());
  EXPECT_EQ(s.enemyTransform(), &b.transform());
  s.AddEnemy(&a.transform());
  e().Destroy(a);
  hl().Step();
  EXPECT_EQ(s.enemyTransform(), nullptr);
  float before = x();
  Drag(-1.f);
  EXPECT_NEAR(x(), before - 1.f, 0.05f);
}

TEST_F(Ship, StaysAtAFifthOfTheViewHeightThroughAZoom) {
  auto* cam = CameraController::Instance();
  cam->ChangeSize(WaveType::Boss);
  int steps = 0;
  while (cam->changing() && steps < 200) {
    hl().Step();
    ++steps;
    float want = eng::Camera::main()->ViewportToWorldPoint({0, 0.2f, 0}).y;
    EXPECT_NEAR(ship().transform().position().y, want, 1e-4f) << "step " << steps;
  }
  EXPECT_GT(steps, 5);
}

TEST_F(Ship, TurretGroupTrailsTheShipWithALagAndShowsOnlyWithTheTurretUpgrade) {
  auto& turels = Find<TurelMovement>();
  eng::Transform* group = turels._turelParent.get();
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->parent(), nullptr);  // detached by the grade-zero announcement
  EXPECT_FALSE(group->gameObject().activeSelf());
  Drag(3.f, 0.3f);
  float gap = std::fabs(group->position().x - x());
  EXPECT_GT(gap, 0.01f);  // still catching up
  hl().Run(2.f);
  EXPECT_NEAR(group->position().x, x(), 1e-3f);
  EXPECT_NEAR(group->position().y, ship().transform().position().y, 1e-5f);
  GradesInGame::Instance()->UpgradeTurel();
  EXPECT_TRUE(group->gameObject().activeSelf());
  ASSERT_EQ(turels.GetTurels().size(), 2u);
}

TEST_F(Ship, StarLayersShiftAgainstTheShip) {
  auto& stars = Find<StarsMovement>();
  eng::Vec3 front = stars._frontStars->position(), back = stars._backStars->position();
  Drag(50.f);
  // At the right margin the ship sits at viewport x 0.95: k = -0.45.
  EXPECT_NEAR(stars._frontStars->position().x - front.x, -0.45f * 1.5f, 1e-3f);
  EXPECT_NEAR(stars._backStars->position().x - back.x, -0.45f, 1e-3f);
}
