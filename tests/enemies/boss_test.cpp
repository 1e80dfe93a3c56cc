// The boss: descent into the view, then bouncing away from the walls at a quarter speed per axis.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "mini_scene.h"

using namespace game;
using testing_support::MiniScene;

TEST(Boss, DescendsThenBouncesUpAndRightAtAQuarterOfItsSpeed) {
  MiniScene s([](GameData& d) { d.boss.speed = 4; });
  s.Step();
  s.enemies->SpawnBoss();
  Boss* boss = s.engine.FindObjectOfType<Boss>();
  ASSERT_NE(boss, nullptr);
  s.Step();  // standing still while not playing
  EXPECT_NEAR(boss->transform().position().y, 12.f, 1e-4f);
  s.Play();
  // 1 unit per 0.25 s frame: at y = 0 the root is exactly in the middle, not yet below it.
  for (int i = 0; i < 12; ++i) s.Step();
  EXPECT_NEAR(boss->transform().position().y, 0.f, 1e-4f);
  EXPECT_FALSE(boss->isBounce());
  // A wall contact while descending changes nothing.
  boss->Bounce({0, 5});
  EXPECT_EQ(boss->vertical(), 0.5f);
  s.Step();
  EXPECT_TRUE(boss->isBounce());
  eng::Vec3 before = boss->transform().position();
  s.Step();
  eng::Vec3 moved = boss->transform().position() - before;
  EXPECT_NEAR(moved.x, 0.25f, 1e-5f);
  EXPECT_NEAR(moved.y, 0.25f, 1e-5f);
  EXPECT_EQ(boss->cubeCount(), static_cast<int>(s.data.boss.cubes.size()));
}

TEST(Boss, TurnsAwayFromEachWallAndKeepsDirectionOnRepeatsAndDiagonals) {
  MiniScene s;
  s.Step();
  s.enemies->SpawnBoss();
  Boss* boss = s.engine.FindObjectOfType<Boss>();
  s.Play();
  boss->transform().SetPosition({0, -1, 0});
  s.Step();
  ASSERT_TRUE(boss->isBounce());
  s.Pause();  // keep it where it is
  eng::Vec2 at = boss->transform().position().xy();
  boss->Bounce(at + eng::Vec2{6, 0});  // right wall
  EXPECT_EQ(boss->horizontal(), -0.5f);
  boss->Bounce(at + eng::Vec2{6, 1});  // again
  EXPECT_EQ(boss->horizontal(), -0.5f);
  boss->Bounce(at + eng::Vec2{0, 6});  // upper wall
  EXPECT_EQ(boss->vertical(), -0.5f);
  boss->Bounce(at + eng::Vec2{-3, -3});  // exactly diagonal: nothing changes
  EXPECT_EQ(boss->horizontal(), -0.5f);
  EXPECT_EQ(boss->vertical(), -0.5f);
  boss->Bounce(at + eng::Vec2{-6, 0});  // left wall
  EXPECT_EQ(boss->horizontal(), 0.5f);
  boss->Bounce(at + eng::Vec2{1, -6});  // lower wall
  EXPECT_EQ(boss->vertical(), 0.5f);
}

TEST(Boss, StaysBetweenTheBossWallsWhicheverOfItsCubesAreLeft) {
  // Whatever is left of the boss turns at the walls, also when what touches a wall is far from
  // the boss's centre, near a corner of the view (an escaped boss can never be killed).
  struct Case {
    const char* what;
    std::vector<EnemyData> cubes;
  };
  const Case cases[] = {
      {"a full disc", {{0, 3}, {-3, 0}, {0, 0}, {3, 0}, {0, -3}}},
      {"the top right only", {{1, 3}, {2, 3}, {3, 3}, {2, 1}, {3, 0}}},
      {"the top row only", {{-1, 3}, {0, 3}, {1, 3}}},
      {"one cube low on the left", {{-3, -2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MiniScene s([&](GameData& d) { d.boss.cubes = c.cubes; });
    BuildWalls(s.engine, s.data);  // boss walls at x = +-5.25, y = 6.25 and -4.25
    s.Step();
    s.enemies->SpawnBoss();
    s.Play();
    float lowest = 1e9f, highest = -1e9f, widest = 0;
    for (int i = 0; i < 8000; ++i) {  // 400 s of play
      s.Step(0.05f);
      const Boss* boss = s.engine.FindObjectOfType<Boss>();
      if (!boss->isBounce()) continue;
      for (const Cube* cube : boss->gameObject().GetComponentsInChildren<Cube>()) {
        eng::Vec3 p = cube->transform().position();
        lowest = std::min(lowest, p.y);
        highest = std::max(highest, p.y);
        widest = std::max(widest, std::fabs(p.x));
      }
    }
    // A cube turns the boss when its edge meets a wall's inner face; one frame may carry it on.
    EXPECT_LT(widest, 5.25f - 0.25f);
    EXPECT_LT(highest, 6.25f - 0.25f);
    EXPECT_GT(lowest, -4.25f + 0.25f);
  }
}
