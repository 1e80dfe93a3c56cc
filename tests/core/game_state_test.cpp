// Game states, their events, the analytics reports they send, and singletons across reloads.
#include <gtest/gtest.h>

#include "core/game_state_controller.h"
#include "core/score.h"
#include "persistence/save_manager.h"
#include "../support/game_fixture.h"

using namespace game;
using testing_support::GameFixture;

namespace {
class GameStateTest : public GameFixture {
 protected:
  // Picks the names of the design events in the order they were sent, so other analytics calls do
  // not disturb the comparisons.
  std::vector<std::string> Designs() {
    std::vector<std::string> out;
    for (auto& c : analytics.calls)
      if (c.what == "ga.design") out.push_back(c.name);
    return out;
  }
};
}  // namespace

TEST_F(GameStateTest, SceneStartsInTheMenu) {
  StartGame();
  EXPECT_FALSE(GameStateController::IsGame());
  EXPECT_FALSE(GameStateController::IsShowUpgradePanel());
}

TEST_F(GameStateTest, StartReportsTheLevelBeforePlayStarts) {
  // Stored before StartGame so that the scene finds it on loading. Level 4 differs from the level
  // 1 of a game without a save, so the report must have used the stored value.
  store.SetString("Save", R"({"DamageGrade":1,"SpawnRateGrade":1,"BestScore":0,"Coins":0,"Level":4})");
  StartGame();
  size_t callsAtRaise = 0;
  // Notes how many analytics calls existed when the event was raised. If that equals the final
  // count, the report went out first and nothing followed it.
  GameStateController::OnGameStarted.Subscribe([&] { callsAtRaise = analytics.calls.size(); });
  GameStateController::Instance()->StartGameButtonPress();
  EXPECT_TRUE(GameStateController::IsGame());
  EXPECT_FALSE(GameStateController::IsShowUpgradePanel());
  EXPECT_EQ(Designs(), std::vector<std::string>{"level:4:start"});
  EXPECT_EQ(callsAtRaise, analytics.calls.size());
}

TEST_F(GameStateTest, UpgradeChoicePausesWithoutReportAndResumeIsAFullStart) {
  StartGame();
  int started = 0;
  GameStateController::OnGameStarted.Subscribe([&] { ++started; });
  GameStateController::Instance()->StartGameButtonPress();
  GameStateController::Instance()->ShowUpgradePanel();
  EXPECT_FALSE(GameStateController::IsGame());
  EXPECT_TRUE(GameStateController::IsShowUpgradePanel());
  EXPECT_EQ(Designs().size(), 1u);
  // The button that starts a level also resumes it after a choice, so the start report and the
  // start event both come a second time.
  GameStateController::Instance()->StartGameButtonPress();
  EXPECT_TRUE(GameStateController::IsGame());
  EXPECT_FALSE(GameStateController::IsShowUpgradePanel());
  EXPECT_EQ(Designs(), (std::vector<std::string>{"level:1:start", "level:1:start"}));
  EXPECT_EQ(started, 2);
}

TEST_F(GameStateTest, WinReportsTheLevelJustCompletedAndEndsOnce) {
  store.SetString("Save", R"({"DamageGrade":1,"SpawnRateGrade":1,"BestScore":0,"Coins":0,"Level":4})");
  StartGame();
  int completed = 0;
  GameStateController::OnLevelComplete.Subscribe([&] { ++completed; });
  GameStateController::Instance()->StartGameButtonPress();
  GameStateController::Instance()->Win();
  // The level has already ended, so neither this second win nor the kill after it may report,
  // raise the event or advance the save again.
  GameStateController::Instance()->Win();
  GameStateController::Instance()->KillPlayer();
  EXPECT_FALSE(GameStateController::IsGame());
  // The report names level 4 although the save has moved on to 5: it is about the level played,
  // not the next one.
  EXPECT_EQ(Designs(), (std::vector<std::string>{"level:4:start", "level:4:completeRound"}));
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(SaveManager::Instance()->GetSave().Level, 5);
}

TEST_F(GameStateTest, ReloadGivesNewInstancesAndOnlyTheNewSubscribers) {
  StartGame();
  GameStateController* oldState = GameStateController::Instance();
  // Counted before the test adds its own subscriber. The same number after the reload means the
  // old scene's handlers and the extra one are gone and the new scene's have taken their place.
  size_t subscribers = GameStateController::OnGameStarted.Count();
  GameStateController::OnGameStarted.Subscribe([] {});
  GameStateController::Instance()->StartGameButtonPress();
  GameStateController::Instance()->KillPlayer();
  engine().LoadScene("Game");
  Step();
  EXPECT_NE(GameStateController::Instance(), oldState);
  EXPECT_EQ(GameStateController::OnGameStarted.Count(), subscribers);
  // The end guard belongs to the level: the new scene's level can end again.
  GameStateController::Instance()->StartGameButtonPress();
  GameStateController::Instance()->KillPlayer();
  EXPECT_EQ(Designs(), (std::vector<std::string>{"level:1:start", "level:1:fail", "level:1:start", "level:1:fail"}));
}

TEST_F(GameStateTest, ASecondControllerRemovesItself) {
  StartGame();
  GameStateController* first = GameStateController::Instance();
  eng::GameObject& obj = engine().CreateObject("Second");
  obj.SetActive(false);  // so that it wakes (and removes itself) only once we hold a handle
  // The handle can tell that its component is gone, which a plain pointer could not. It has to be
  // taken while the object is inactive, before the component wakes.
  eng::Ref<GameStateController> second = &obj.AddComponent<GameStateController>();
  obj.SetActive(true);
  Step();
  EXPECT_FALSE(second.Alive());
  // Only the surplus component goes; the object that carried it stays.
  EXPECT_FALSE(obj.IsDestroyRequested());
  EXPECT_EQ(GameStateController::Instance(), first);
  EXPECT_EQ(engine().FindObjectsOfType<GameStateController>().size(), 1u);
}
