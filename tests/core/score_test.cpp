// The score and its new-best flag, given once per level.
#include <gtest/gtest.h>

#include "core/score.h"
#include "../support/game_fixture.h"

using namespace game;
using testing_support::GameFixture;

namespace {
// Checks what Score reports through onShown and GetScore. The table test puts a save with a chosen
// best score into the store before each start and compares the pairs shown.
class ScoreTest : public GameFixture {};
}  // namespace

TEST_F(ScoreTest, NewBestFlagIsGivenOnceAtTheFirstScoreAboveTheStoredBest) {
  struct Case {
    int best;
    std::vector<int> adds;
    std::vector<std::pair<int, bool>> shown;
  };
  // With a best of 100, 60 + 40 only equals it and gives no flag; 101 does, 151 no longer.
  const Case cases[] = {
      {0, {5, 5, 0}, {{5, true}, {10, false}, {10, false}}},
      {100, {60, 40, 0, 1, 50}, {{60, false}, {100, false}, {100, false}, {101, true}, {151, false}}},
      {100, {101, 0}, {{101, true}, {101, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.best);
    store = eng::MemoryStore();
    store.SetString("Save", "{\"DamageGrade\":1,\"SpawnRateGrade\":1,\"BestScore\":" + std::to_string(c.best) +
                                ",\"Coins\":0,\"Level\":1}");
    StartGame();
    std::vector<std::pair<int, bool>> shown;
    // Hooked after StartGame, so values shown during the start stay out of the list.
    Score::Instance()->onShown = [&](int s, bool b) { shown.emplace_back(s, b); };
    for (int v : c.adds) Score::Instance()->AddScore(v);
    EXPECT_EQ(shown, c.shown);
    TearDown();
  }
}

TEST_F(ScoreTest, StartShowsZeroAndAdditionsStopAtTheLargestValue) {
  StartGame();
  EXPECT_EQ(Score::Instance()->GetScore(), 0);
  // The sum would pass the int maximum by 1353.
  Score::Instance()->AddScore(2147483000);
  Score::Instance()->AddScore(2000);
  EXPECT_EQ(Score::Instance()->GetScore(), 2147483647);
}
