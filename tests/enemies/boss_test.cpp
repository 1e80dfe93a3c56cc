// The boss: descent into the view, then bouncing away from the walls at a quarter speed per axis.
#include <gtest/gtest.h>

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
