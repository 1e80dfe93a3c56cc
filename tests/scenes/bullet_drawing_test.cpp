// A crowd of bullets is a few draw commands: the ship's and the turrets' volleys, fired in turn,
// share runs of capsules, and only what is drawn between them (a cube's label) starts a new one.
#include <gtest/gtest.h>

#include "../player/play_fixture.h"
#include "platform/render.h"
#include "upgrades/grades_in_game.h"
#include "weapons/bullet_controller.h"

namespace {

class BulletDrawing : public game::testing::PlayFixture {};

TEST_F(BulletDrawing, VolleysOfTheShipAndTheTurretsShareRunsOfCapsules) {
  StopWaves();
  Start();
  game::GradesInGame& grades = *game::GradesInGame::Instance();
  for (int i = 0; i < 2; ++i) grades.UpgradeTurel();
  for (int i = 0; i < 2; ++i) grades.UpgradeSideBulled();
  hl().Run(2.f);
  const size_t flying = game::BulletController::Instance()->flyingCount();
  ASSERT_GT(flying, 20u);

  auto runs = [&](size_t& capsules) {
    e().BuildDrawListNow();
    const eng::DrawList& list = e().drawList();
    int n = 0;
    capsules = 0;
    for (const eng::DrawCmd& c : list.cmds) {
      if (c.kind != eng::DrawCmd::Kind::Capsules) continue;
      ++n;
      capsules += list.capsulesOf(c).size();
    }
    return n;
  };
  size_t capsules = 0;
  EXPECT_EQ(runs(capsules), 1);
  EXPECT_LE(capsules, flying);  // those in view
  EXPECT_GT(capsules, flying / 2);
  EXPECT_EQ(e().drawList().looks.size(), 2u);  // the ship's bullets and the turrets'

  // Cubes' labels are drawn in creation order among the bullets: bullets made after them (more
  // a volley) are drawn after them, in a run of their own.
  SpawnNormalWave();
  hl().Step();
  EXPECT_EQ(runs(capsules), 1);
  grades.UpgradeSideBulled();
  hl().Run(0.5f);
  EXPECT_EQ(runs(capsules), 2);
}

}  // namespace
