// Bouncing and dying: lives, the side of the hit, and real contacts with cubes.
#include <gtest/gtest.h>

#include "../player/play_fixture.h"
#include "enemies/cube.h"
#include "player/ship_movement.h"
#include "scenes/game_scene.h"
#include "upgrades/grades_in_game.h"
#include "weapons/bullet.h"
#include "weapons/bullet_controller.h"
#include "weapons/bullet_spawn.h"

using namespace game;

namespace {
// Tests bullets in two ways. Hand-made ones get direct Bounce calls with no frames run, so lives,
// direction and the controller's pending-destroy count can be read right after each contact. The
// last test instead runs frames until the ship's own shots reach a cube. Both ways go through the
// shared BulletController, whose count of dead bullets builds up within a test.
class Bullets : public game::testing::PlayFixture {
 protected:
  void SetUp() override {
    PlayFixture::SetUp();
    StopWaves();
    Start();
  }
  Bullet& Make(eng::Vec3 at, float dirX, float dirY, int lifes) {
    eng::GameObject& g = e().Instantiate(Find<BulletSpawn>()._bulletPref, at);
    Bullet* b = g.GetComponent<Bullet>();
    b->Transform = &g.transform();
    b->Horizontal = dirX;
    b->Vertical = dirY;
    b->Lifes = lifes;
    return *b;
  }
};
}  // namespace

TEST_F(Bullets, BounceReversesTheComponentOfTheSideThatWasHit) {
  struct Case {
    eng::Vec3 at;  // relative to the obstacle at (10, 10)
    float h, v;
    float wantH, wantV;
  };
  const Case cases[] = {
      {{0.1f, -0.5f, 0}, 0.6f, 0.8f, 0.6f, -0.8f},   // from below: dy > dx
      {{-0.5f, 0.1f, 0}, 0.6f, 0.8f, -0.6f, 0.8f},   // from the side: dx > dy
      {{-0.5f, -0.5f, 0}, 0.6f, 0.8f, -0.6f, -0.8f}, // exactly on the diagonal
  };
  for (const Case& c : cases) {
    // For the first row the bullet sits at (10.1, 9.5), so the offsets are 0.1 across and 0.5
    // down, and only Vertical flips. The diagonal row flips both components yet still costs one
    // life, 3 to 2.
    Bullet& b = Make(eng::Vec3{10, 10, 0} + c.at, c.h, c.v, 3);
    b.Bounce({10, 10});
    EXPECT_FLOAT_EQ(b.Horizontal, c.wantH);
    EXPECT_FLOAT_EQ(b.Vertical, c.wantV);
    EXPECT_EQ(b.Lifes, 2);
  }
}

TEST_F(Bullets, AShipBulletBouncesTwiceAndDiesAtItsThirdContactATurretBulletAtItsFirst) {
  Bullet& ship = Make({20, 0, 0}, 0, 1, 3);
  ship.Bounce({20, 1});
  ship.Bounce({20, -1});
  EXPECT_TRUE(ship.gameObject().activeSelf());
  EXPECT_EQ(BulletController::Instance()->pendingDestroyCount(), 0u);
  // Lives go 3, 2, 1, 0. The object turns inactive at once, but its destruction is only queued.
  ship.Bounce({20, 1});
  EXPECT_FALSE(ship.gameObject().activeSelf());
  EXPECT_EQ(BulletController::Instance()->pendingDestroyCount(), 1u);

  Bullet& turret = Make({25, 0, 0}, 0, 1, 1);
  turret.Bounce({25, 1});
  EXPECT_FALSE(turret.gameObject().activeSelf());
  // No frame has run since the ship bullet died, so it is still queued and the turret bullet makes
  // two.
  EXPECT_EQ(BulletController::Instance()->pendingDestroyCount(), 2u);
}

TEST_F(Bullets, ShipBulletsTakeLifesOffACubeAndBounceBackOnlyWithTheBounceUpgrade) {
  eng::Vec3 s = Find<ShipMovement>().transform().position();
  eng::GameObject& g = e().Instantiate(MakeCubeTemplate(rt->data()), {s.x, s.y + 4, 0});
  Cube* cube = g.GetComponent<Cube>();
  // Both values are raised so that the cube outlives the hits of both halves of the test.
  cube->Lifes = cube->CurrentLifes = 100;
  auto& gun = *BulletController::Instance();

  ASSERT_TRUE(hl().RunUntil([&] { return cube->CurrentLifes < 100; }, 2.f));
  EXPECT_EQ(cube->CurrentLifes, 99);
  // One more frame lets the spent bullet leave the list before the loop reads every entry.
  hl().Step();
  for (Bullet* b : gun.bullets()) EXPECT_GT(b->Vertical, 0.f);  // the one that hit is gone

  GradesInGame::Instance()->UseBounces();
  int lifes = cube->CurrentLifes;
  ASSERT_TRUE(hl().RunUntil([&] { return cube->CurrentLifes < lifes; }, 2.f));
  bool bounced = false;
  // No frame is stepped after the hit here, so entries may be null. Two lives left out of three
  // means one contact so far.
  for (Bullet* b : gun.bullets())
    if (b && b->Vertical < 0) bounced = b->Lifes == 2;
  EXPECT_TRUE(bounced);
}
