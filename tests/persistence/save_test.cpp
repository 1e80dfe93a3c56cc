// The persistent record: its stored form, crediting at the end of a level, damaged values and
// reloads, on the real scene.
#include <gtest/gtest.h>

#include <climits>

#include "core/game_state_controller.h"
#include "core/score.h"
#include "persistence/save_manager.h"
#include "../support/game_fixture.h"

using namespace game;
using testing_support::GameFixture;

namespace {
const std::string kNewRecord = R"({"DamageGrade":1,"SpawnRateGrade":1,"BestScore":0,"Coins":0,"Level":1})";

class SaveTest : public GameFixture {
 protected:
  std::string Stored() { return store.GetString("Save"); }
  void PlayAndEnd(int score, bool win) {
    GameStateController::Instance()->StartGameButtonPress();
    Step();
    Score::Instance()->AddScore(score);
    if (win)
      GameStateController::Instance()->Win();
    else
      GameStateController::Instance()->KillPlayer();
  }
  bool LogHas(const std::string& part) {
    for (auto& l : engine().log().lines())
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
};
}  // namespace

TEST_F(SaveTest, FirstRunWritesTheNewRecordAtOnce) {
  StartGame();
  EXPECT_EQ(Stored(), kNewRecord);
}

TEST_F(SaveTest, WinAdvancesTheLevelAndCreditsTheScoreAndTheBest) {
  StartGame();
  PlayAndEnd(250, true);
  EXPECT_EQ(Stored(), R"({"DamageGrade":1,"SpawnRateGrade":1,"BestScore":250,"Coins":250,"Level":2})");
}

TEST_F(SaveTest, LossKeepsTheLevelAndCreditsTheScoreOnce) {
  store.SetString("Save", R"({"DamageGrade":2,"SpawnRateGrade":3,"BestScore":500,"Coins":1000,"Level":3})");
  StartGame();
  PlayAndEnd(40, false);
  // A second end in the same level (two cubes on the ship in one step) changes nothing.
  GameStateController::Instance()->KillPlayer();
  GameStateController::Instance()->Win();
  EXPECT_EQ(Stored(), R"({"DamageGrade":2,"SpawnRateGrade":3,"BestScore":500,"Coins":1040,"Level":3})");
}

TEST_F(SaveTest, CoinsAndLevelStopAtTheLargestValue) {
  store.SetString("Save", R"({"DamageGrade":1,"SpawnRateGrade":1,"BestScore":0,"Coins":2147483600,"Level":2147483647})");
  StartGame();
  PlayAndEnd(1000, true);
  const Save& s = SaveManager::Instance()->GetSave();
  EXPECT_EQ(s.Coins, INT_MAX);
  EXPECT_EQ(s.Level, INT_MAX);
}

TEST_F(SaveTest, StartOfPlayStoresWhatTheMenuChanged) {
  StartGame();
  SaveManager::Instance()->SetCoins(7);
  SaveManager::Instance()->SetDamageGrade(2);
  EXPECT_EQ(Stored(), kNewRecord);
  GameStateController::Instance()->StartGameButtonPress();
  EXPECT_EQ(Stored(), R"({"DamageGrade":2,"SpawnRateGrade":1,"BestScore":0,"Coins":7,"Level":1})");
}

TEST_F(SaveTest, ReloadReadsTheLastWrite) {
  StartGame();
  PlayAndEnd(30, false);
  SaveManager* before = SaveManager::Instance();
  engine().LoadScene("Game");
  Step();
  ASSERT_NE(SaveManager::Instance(), before);
  EXPECT_EQ(SaveManager::Instance()->GetSave(), Save(1, 1, 30, 30, 1));
  EXPECT_EQ(Score::Instance()->GetScore(), 0);
}

struct DamagedCase {
  const char* stored;
  Save expected;
};

TEST_F(SaveTest, DamagedValuesAreKeptAsideAndUnreadableFieldsStartAnew) {
  const DamagedCase cases[] = {
      {"not json at all", Save(1, 1, 0, 0, 1)},
      {"[1,2,3]", Save(1, 1, 0, 0, 1)},
      {"", Save(1, 1, 0, 0, 1)},
      {R"({"DamageGrade":4,"Coins":"many","Level":0,"BestScore":-3})", Save(4, 1, 0, 0, 1)},
      {R"({"DamageGrade":2.5,"SpawnRateGrade":3,"BestScore":9,"Coins":99999999999,"Level":6})", Save(1, 3, 9, 0, 6)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    store = eng::MemoryStore();
    store.SetString("Save", c.stored);
    StartGame();
    EXPECT_EQ(SaveManager::Instance()->GetSave(), c.expected);
    EXPECT_EQ(store.GetString("Save.damaged"), c.stored);
    EXPECT_EQ(Stored(), c.expected.ToJsonText());
    EXPECT_TRUE(LogHas("Save.damaged"));
    TearDown();
  }
}

TEST_F(SaveTest, ASoundRecordWithExtraFieldsIsReadAsIs) {
  store.SetString("Save", R"({"Level":5,"Coins":12,"BestScore":40,"SpawnRateGrade":2,"DamageGrade":3,"Extra":true})");
  StartGame();
  EXPECT_EQ(SaveManager::Instance()->GetSave(), Save(3, 2, 40, 12, 5));
  EXPECT_FALSE(store.HasKey("Save.damaged"));
}
