// What the bot sees of the field is read from the controllers' own lists; it must be what a walk
// of every object in the scene finds, frame after frame, while cubes and bullets come and go.
#include <gtest/gtest.h>

#include <algorithm>

#include "../player/play_fixture.h"
#include "scenes/scene_view.h"
#include "upgrades/grades_in_game.h"
#include "weapons/bullet.h"

using namespace game;

namespace {

FieldCounts CountByWalk(const eng::Engine& e) {
  FieldCounts n;
  for (const auto& o : e.objects()) {
    if (o->IsDestroyRequested() || !o->activeInHierarchy()) continue;
    for (const auto& c : o->components()) {
      if (auto* cube = c->As<Cube>()) {
        ++n.cubes;
        n.lifes += std::max(cube->CurrentLifes, 0);
      } else if (c->As<Bullet>()) {
        ++n.bullets;
      }
    }
  }
  return n;
}

class FieldSummary : public game::testing::PlayFixture {
 protected:
  // Compares the view with walks at every frame of `seconds`; returns the most bullets seen.
  int Compare(SceneView& view, float seconds) {
    int most = 0;
    for (int f = 0; f < static_cast<int>(seconds * 60); ++f) {
      hl().Step();
      const FieldCounts walked = CountByWalk(e()), read = view.Count();
      EXPECT_EQ(read.cubes, walked.cubes) << "frame " << f;
      EXPECT_EQ(read.bullets, walked.bullets) << "frame " << f;
      EXPECT_EQ(read.lifes, walked.lifes) << "frame " << f;
      std::vector<uint64_t> seen, found;
      for (const CubeSight& c : view.Cubes()) seen.push_back(c.id);
      for (const Cube* c : e().FindObjectsOfType<Cube>()) found.push_back(c->gameObject().order());
      EXPECT_EQ(seen, found) << "frame " << f;
      if (::testing::Test::HasFailure()) return most;
      most = std::max(most, walked.bullets);
    }
    return most;
  }
};

}  // namespace

TEST_F(FieldSummary, CountsAndCubesMatchAWalkWhileWavesAndABossAreShotDown) {
  Start();
  GradesInGame& grades = *GradesInGame::Instance();
  for (int i = 0; i < 2; ++i) grades.UpgradeTurel();
  for (int i = 0; i < 3; ++i) grades.UpgradeSideBulled();
  grades.UseBounces();
  SceneView view(e());
  EnemyController& enemies = *EnemyController::Instance();
  enemies.SpawnNewEnemyWave(WaveType::Normal);
  const int most = Compare(view, 4.f);
  EXPECT_GT(most, 20);
  // The boss's cubes live in a list of their own; a wave alongside interleaves the two by age.
  enemies.SpawnBoss();
  enemies.SpawnNewEnemyWave(WaveType::Normal);
  Compare(view, 1.f);
  ASSERT_FALSE(enemies.cubesInBoss().empty());
  ASSERT_TRUE(DestroyBoss());
  Compare(view, 1.f);
}

TEST_F(FieldSummary, AHeadlessFrameBuildsNoDrawList) {
  // Nothing reads it: the simulation pays for no drawing.
  Start();
  SpawnNormalWave();
  hl().Run(1.f);
  EXPECT_TRUE(e().drawList().cmds.empty());
}
