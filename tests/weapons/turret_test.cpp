// Turret volleys: the pattern by grade, two volleys per fire cycle, and their log lines.
#include <gtest/gtest.h>

#include <cmath>

#include "../support/angles.h"
#include "../player/play_fixture.h"
#include "upgrades/grades_in_game.h"
#include "weapons/bullet.h"
#include "weapons/bullet_controller.h"
#include "weapons/turel_bullet_spawn.h"

using namespace game;

using testing_support::AngleOf;

namespace {

class Turrets : public game::testing::PlayFixture {
 protected:
  BulletController& gun() { return *BulletController::Instance(); }
  size_t live() { return gun().bullets().size(); }
};
}  // namespace

TEST_F(Turrets, VolleyByTurretGrade) {
  auto& spawn = Find<TurelBulletSpawn>();
  spawn._baseAngle = 15;
  struct Case {
    int grade;
    std::vector<float> angles;
  };
  const Case cases[] = {
      {0, {}}, {1, {0}}, {2, {-14, 14, 0}}, {3, {-13, 13, -26, 26, 0}}, {-1, {}},
  };
  for (const Case& c : cases) {
    spawn.CalculationDirectionsForSideBullet(c.grade);
    ASSERT_EQ(spawn.directions().size(), c.angles.size()) << "grade " << c.grade;
    for (size_t i = 0; i < c.angles.size(); ++i) EXPECT_NEAR(AngleOf(spawn.directions()[i]), c.angles[i], 1e-3f);
  }
}

TEST_F(Turrets, FireWithTheShipVolleyAndAgainAtHalfTheIntervalWithTheirLogLines) {
  StopWaves();
  Start();
  gun().SetSpeed(0);
  // Before any turret upgrade a ship volley still asks each turret and logs two zero lines.
  ASSERT_TRUE(hl().RunUntil([&] { return live() == 1; }, 1.f));
  EXPECT_EQ(LogLines("_directions.Count -> 0").size(), 2u);
  EXPECT_EQ(LogLines("newBullet -> 0").size(), 2u);
  EXPECT_TRUE(LogLines("i => ").empty());

  GradesInGame::Instance()->UpgradeTurel();
  GradesInGame::Instance()->UpgradeTurel();  // grade 2: three bullets per turret
  // Half the interval is still ahead: the turrets fire alone first.
  size_t before = live();
  ASSERT_TRUE(hl().RunUntil([&] { return live() > before; }, 1.f));
  EXPECT_EQ(live() - before, 6u);
  e().log().Clear();
  // The ship volley: 1 ship bullet + 2 turrets x 3; then 0.25 s later 6 more.
  before = live();
  ASSERT_TRUE(hl().RunUntil([&] { return live() > before; }, 1.f));
  EXPECT_EQ(live() - before, 7u);
  double volleyAt = e().time().time;
  before = live();
  ASSERT_TRUE(hl().RunUntil([&] { return live() > before; }, 1.f));
  EXPECT_EQ(live() - before, 6u);
  EXPECT_NEAR(e().time().time - volleyAt, 0.25, 1.5 / 60);

  std::vector<std::string> lines;
  for (const std::string& l : e().log().lines())
    if (l.rfind("i => ", 0) == 0 || l.rfind("_turels.Count => ", 0) == 0) lines.push_back(l);
  // Two turret volleys, each 2 turrets x 3 bullets x 2 lines, in turret order.
  ASSERT_EQ(lines.size(), 24u);
  EXPECT_EQ(lines[0], "i => 0");
  EXPECT_EQ(lines[1], "_turels.Count => 2");
  EXPECT_EQ(lines[6], "i => 1");
  EXPECT_EQ(LogLines("_directions.Count -> 3").size(), 4u);
  EXPECT_EQ(LogLines("newBullet -> 3").size(), 4u);

  // Turret bullets have one life and the ship's damage, from the turret's fire point.
  Bullet* last = gun().bullets().back();
  EXPECT_EQ(last->Lifes, 1);
  EXPECT_EQ(last->Damage, gun().bullets().front()->Damage);
}

TEST_F(Turrets, WithoutTurretsNoMidCycleVolley) {
  StopWaves();
  Start();
  gun().SetSpeed(0);
  ASSERT_TRUE(hl().RunUntil([&] { return live() == 1; }, 1.f));
  e().log().Clear();
  hl().Run(0.45f);
  EXPECT_EQ(live(), 1u);
  EXPECT_TRUE(LogLines("_directions.Count").empty());
}
