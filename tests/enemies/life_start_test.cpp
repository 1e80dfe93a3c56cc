// The simulation's difficulty experiment: a start value for the life formula that rises with the
// level. Without it the game keeps its fixed start value of 1 on every level.
#include <gtest/gtest.h>

#include "enemies/enemy_lifes_in_level.h"
#include "persistence/save_manager.h"
#include "../support/game_fixture.h"

using game::EnemyBaseColor;
using game::EnemyLifesInLevel;

namespace {

class LifeStart : public testing_support::GameFixture {
 protected:
  void TearDown() override {
    EnemyLifesInLevel::SetStartCurveForExperiment(std::nullopt);
    GameFixture::TearDown();
  }
  // The green and red lifes of a level's first wave.
  std::pair<int, int> FirstWave(int level) {
    game::SaveManager::Instance()->GetSave().Level = level;
    EnemyLifesInLevel lifes;
    lifes.CalculationCurrentLifeValues(1);
    return {lifes.GetLifeForColor(EnemyBaseColor::Green), lifes.GetLifeForColor(EnemyBaseColor::Red)};
  }
};

}  // namespace

TEST_F(LifeStart, ARisingCurveMakesLaterLevelsStartHarderAndNoCurveKeepsTheFixedStart) {
  game::RuntimeOptions o;
  o.dataDir = CUBEFALL_DATA_DIR;
  StartGame(o);
  ASSERT_NE(game::SaveManager::Instance(), nullptr);
  // The fixed start value 1: the first wave is n = 2 on every level.
  EXPECT_EQ(FirstWave(1), std::make_pair(1, 2));
  EXPECT_EQ(FirstWave(5), std::make_pair(1, 2));

  EnemyLifesInLevel::SetStartCurveForExperiment({{1, 1}});
  EXPECT_EQ(FirstWave(1), std::make_pair(1, 2));
  auto five = FirstWave(5);  // start 5: n = 6
  EXPECT_EQ(five, std::make_pair(5, 14));
  EXPECT_GT(five.first, FirstWave(1).first);
}

TEST(LifeStartCurve, BasePlusStepPerLevelSaturating) {
  EXPECT_EQ(EnemyLifesInLevel::StartValueFor({1, 0}, 9), 1);
  EXPECT_EQ(EnemyLifesInLevel::StartValueFor({1, 1}, 5), 5);
  EXPECT_EQ(EnemyLifesInLevel::StartValueFor({3, 2}, 1), 3);
  EXPECT_EQ(EnemyLifesInLevel::StartValueFor({1000, 1000}, 2147483647), 1'000'000);
}
