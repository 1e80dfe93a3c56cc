// Automatic fire in the real scene: the timer, deferred destruction, pause.
#include <gtest/gtest.h>

#include "../player/play_fixture.h"
#include "player/ship_movement.h"
#include "upgrades/grades_in_game.h"
#include "weapons/bullet.h"
#include "weapons/bullet_controller.h"

using namespace game;

namespace {
class AutoFire : public game::testing::PlayFixture {
 protected:
  BulletController& gun() { return *BulletController::Instance(); }
  size_t live() { return gun().bullets().size(); }
};
}  // namespace

TEST_F(AutoFire, FirstVolleyComesAfterTheFirstIntervalOfPlayThenAtTheLevelsInterval) {
  StopWaves();
  Start();
  // A new player: level 1 of both permanent upgrades.
  EXPECT_FLOAT_EQ(gun().currentSpawnRate(), 0.5f);
  EXPECT_FLOAT_EQ(gun().currentTurelSpawnRate(), 0.25f);
  hl().Run(0.48f);
  EXPECT_EQ(live(), 0u);
  ASSERT_TRUE(hl().RunUntil([&] { return live() == 1; }, 0.1f));
  eng::Vec3 ship = Find<ShipMovement>().transform().position();
  Bullet* b = gun().bullets()[0];
  ASSERT_NE(b, nullptr);
  EXPECT_NEAR(b->transform().position().x, ship.x, 1e-4f);
  EXPECT_EQ(b->Damage, 1);
  EXPECT_EQ(b->Lifes, 3);
  EXPECT_EQ(b->Horizontal, 0.f);
  EXPECT_EQ(b->Vertical, 1.f);
}

TEST_F(AutoFire, OneVolleyPerFrameHoweverLateTheTimerIs) {
  StopWaves();
  Start();
  gun().SetSpeed(0);  // bullets stay where they are made
  ASSERT_TRUE(hl().RunUntil([&] { return live() == 1; }, 1.f));
  gun().SetSpawnRate(20);  // 1/21 s; the wait under way keeps its length
  hl().Step(1.f / 3);
  hl().Step(1.f / 3);  // about 0.17 s late
  EXPECT_EQ(live(), 2u);
  ASSERT_LT(gun().timer(), -0.1f);
  // Each following frame fires once until the timer is positive again, then waits.
  int volleys = 0, quiet = 0;
  for (int i = 0; i < 30; ++i) {
    float before = gun().timer();
    size_t count = live();
    hl().Step(1.f / 600);
    size_t added = live() - count;
    EXPECT_EQ(added, before - 1.f / 600 <= 0 ? 1u : 0u) << "frame " << i << " timer " << before;
    (added ? volleys : quiet)++;
  }
  EXPECT_GE(volleys, 3);
  EXPECT_GT(quiet, 0);
}

TEST_F(AutoFire, KilledBulletStaysListedUntilTheNextFrameOfPlayAndIsFiredAgainAfter) {
  StopWaves();
  Start();
  ASSERT_TRUE(hl().RunUntil([&] { return live() == 1; }, 1.f));
  eng::Ref<Bullet> b = gun().bullets()[0];
  b->Kill();
  b->Kill();  // a second contact in the same step queues it twice
  EXPECT_FALSE(b->gameObject().activeSelf());
  EXPECT_EQ(live(), 1u);

  GameStateController::Instance()->ShowUpgradePanel();  // pauses play
  ASSERT_FALSE(GameStateController::IsGame());
  float timer = gun().timer();
  hl().Run(1.f);
  EXPECT_TRUE(b.Alive());
  EXPECT_EQ(live(), 1u);
  EXPECT_EQ(gun().pendingDestroyCount(), 2u);
  EXPECT_FLOAT_EQ(gun().timer(), timer);

  Start();
  hl().Step();
  EXPECT_EQ(gun().pendingDestroyCount(), 0u);
  EXPECT_EQ(live(), 0u);
  // Put away once, though queued twice; its object is kept, hidden, for the next shot.
  ASSERT_TRUE(b.Alive());
  EXPECT_FALSE(b->gameObject().activeInHierarchy());
  EXPECT_EQ(gun().waitingCount(), 1u);
  b->Lifes = 0;
  b->Horizontal = 0.5f;
  b->transform().localRotation = 45;

  const size_t objects = e().ObjectCount();
  ASSERT_TRUE(hl().RunUntil([&] { return live() == 1; }, 1.f));
  EXPECT_EQ(gun().bullets()[0], b.get());
  EXPECT_EQ(gun().waitingCount(), 0u);
  EXPECT_EQ(e().ObjectCount(), objects);
  // Fired as a new one: at the ship, straight up, with a ship bullet's lives.
  EXPECT_TRUE(b->gameObject().activeInHierarchy());
  EXPECT_FALSE(b->QueuedForDestroy);
  EXPECT_NEAR(b->transform().position().x, Find<ShipMovement>().transform().position().x, 1e-4f);
  EXPECT_EQ(b->Horizontal, 0.f);
  EXPECT_EQ(b->Vertical, 1.f);
  EXPECT_EQ(b->Lifes, 3);
  EXPECT_EQ(b->transform().localRotation, 0.f);
}

TEST_F(AutoFire, PausedBulletsKeepTheirPlaces) {
  StopWaves();
  Start();
  ASSERT_TRUE(hl().RunUntil([&] { return live() == 1; }, 1.f));
  hl().Step();
  eng::Ref<Bullet> b = gun().bullets()[0];
  float y = b->Position().y;
  GameStateController::Instance()->ShowUpgradePanel();
  hl().Run(0.5f);
  EXPECT_EQ(b->Position().y, y);
  Start();
  hl().Step(0.01f);
  EXPECT_NEAR(b->Position().y, y + 18.f * 0.01f, 1e-3f);
}

TEST_F(AutoFire, ANewFlightIsFollowedFromTheNextMove) {
  StopWaves();
  Start();
  ASSERT_TRUE(hl().RunUntil([&] { return live() == 1; }, 1.f));
  hl().Step();
  eng::Ref<Bullet> b = gun().bullets()[0];
  const eng::Vec3 at = b->Position();
  b->SetFlight(1, 0);
  hl().Step(0.01f);
  EXPECT_NEAR(b->Position().x, at.x + 18.f * 0.01f, 1e-3f);
  EXPECT_EQ(b->Position().y, at.y);
  // Its transform, place and turn, is written when something draws it, and when it dies.
  e().BuildDrawListNow();
  EXPECT_EQ(b->transform().position(), b->Position());
  EXPECT_EQ(b->transform().localRotation, -90.f);
  hl().Step(0.01f);
  const eng::Vec3 last = b->Position();
  b->Kill();
  EXPECT_EQ(b->transform().position(), last);
}

TEST_F(AutoFire, ABulletDestroyedInFlightLeavesTheListAndIsNeverFiredAgain) {
  StopWaves();
  Start();
  ASSERT_TRUE(hl().RunUntil([&] { return live() == 1; }, 1.f));
  eng::Ref<Bullet> b = gun().bullets()[0];
  e().Destroy(b->gameObject());
  hl().Step();
  ASSERT_FALSE(b.Alive());
  EXPECT_EQ(live(), 0u);
  // The next shots are new objects and fly as usual.
  ASSERT_TRUE(hl().RunUntil([&] { return live() == 2; }, 2.f));
  for (Bullet* n : gun().bullets()) {
    ASSERT_NE(n, nullptr);
    const float y = n->Position().y;
    hl().Step(0.01f);
    EXPECT_GT(n->Position().y, y);
  }
}

TEST_F(AutoFire, FireRateGradeShortensTheIntervalFromTheBase) {
  struct Case {
    int level, grade;
    float interval;
  };
  const Case cases[] = {{1, 1, 0.45f}, {1, 3, 0.35f}, {1, 10, 0.f}, {2, 1, 0.3f}, {2, 5, 1.f / 6}, {3, 2, 0.2f}};
  for (const Case& c : cases) {
    gun().SetSpawnRate(static_cast<float>(c.level));
    GradesInGame::OnUpgradeSpawnRateBullet.Raise(c.grade);
    EXPECT_NEAR(gun().currentSpawnRate(), c.interval, 1e-5f) << "level " << c.level << " grade " << c.grade;
    EXPECT_NEAR(gun().currentTurelSpawnRate(), c.interval / 2, 1e-5f);
  }
}
