// The end panels: what they tell, and PLAY AGAIN / NEXT LEVEL going the same road as MAIN MENU
// then START.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../player/play_fixture.h"
#include "core/camera_controller.h"
#include "core/score.h"
#include "persistence/save.h"
#include "persistence/save_manager.h"
#include "scenes/trace_listener.h"
#include "ui/in_game_ui_controller.h"
#include "ui/menu_ui_controller.h"

using namespace game;

namespace {
// The fixture plays levels to a win or a loss and reads the end panel that follows. End brings a
// level to its close, leaving the upgrade cards first if they are up, and Reboot restarts the game
// from a given save. One test checks the panel's texts, and the other records the trace along two
// roads into the next level and requires them to be equal.
class EndPanel : public game::testing::PlayFixture {
 protected:
  InGameUIController& hud() { return *InGameUIController::Instance(); }
  void End(bool win) {
    // A level ends in play, never under the cards.
    if (GameStateController::IsShowUpgradePanel()) GameStateController::Instance()->StartGameButtonPress();
    if (win) {  // what the level flow does when the last wave is counted
      hud().ShowWinPanel();
      GameStateController::Instance()->Win();
    } else {
      GameStateController::Instance()->KillPlayer();
    }
  }
  void Reboot(const Save& save) {
    store.SetString("Save", save.ToJsonText());
    h.reset();
    rt.reset();
    Boot({}, &store);
  }
  eng::MemoryStore store;
};
}  // namespace

TEST_F(EndPanel, TellsTheExactScoreTheBestAndTheCoinsEarnedAndHeld) {
  struct Case {
    bool win;
    int best, score;
    std::string bestText;
  } cases[] = {
      {false, 1230, 1239, "NEW BEST! (was 1,230)"},  // beaten late, by a little
      {true, 5000, 1239, "BEST 5,000"},
      {false, 0, 1239, "BEST 1,239"},  // a first level has no best to beat
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bestText);
    // The third value is the best score so far and the fourth the coins held.
    Reboot(Save(1, 1, c.best, 300, 2));
    StopWaves();
    Start();
    Score::Instance()->AddScore(c.score);
    End(c.win);
    // A score of 1239 beats 1230, so the old best is named; it falls short of 5000, which stays;
    // with no best before, it simply becomes the best.
    const EndTexts& t = c.win ? hud()._winTexts : hud()._loseTexts;
    EXPECT_EQ(t.score->text, "1,239");
    EXPECT_EQ(t.best->text, c.bestText);
    // The score is paid out one for one in coins, so 300 + 1,239 gives the 1,539 held.
    EXPECT_EQ(t.earned->text, "+1,239");
    EXPECT_EQ(t.held->text, "COINS NOW 1,539");  // 300 before
  }
}

TEST_F(EndPanel, PlayAgainAndNextLevelGoTheRoadOfMainMenuThenStart) {
  for (bool win : {false, true}) {
    SCOPED_TRACE(win ? "NEXT LEVEL" : "PLAY AGAIN");
    std::vector<std::string> roads[2];
    // Pass 0 goes through the main menu and pass 1 uses the end panel's own button.
    for (int quick = 0; quick < 2; ++quick) {
      std::vector<std::string>& trace = roads[quick];
      h.reset();
      rt.reset();
      // Both passes need the same empty save, and the old runtime is gone before the store it
      // points to is replaced.
      store = eng::MemoryStore();
      Boot({}, &store);
      SetTraceListener([&](const std::string& event, const eng::Json& fields) {
        eng::Json f = fields;
        // The roads take different numbers of frames, so frame numbers would differ even when the
        // events agree.
        f.erase("frame");
        trace.push_back(event + eng::JsonText(f));
      });
      hl().Click(*Find<MenuUIController>()._startGameButton);
      hl().Run(5.f);
      End(win);
      hl().Run(hud()._entranceWait + 0.5f);
      if (quick) {
        hl().Click(win ? *hud()._nextLevelButton : *hud()._playAgainButton);
        ASSERT_TRUE(hl().RunUntil([] { return GameStateController::IsGame(); }, 5.f));
      } else {
        hl().Click(win ? *hud()._mainMenuInWinButton : *hud()._mainMenuInLoseButton);
        // START is clicked only once the camera has finished its move back to the menu.
        ASSERT_TRUE(hl().RunUntil([] { return !CameraController::Instance()->changing(); }, 5.f));
        hl().Click(*Find<MenuUIController>()._startGameButton);
        ASSERT_TRUE(GameStateController::IsGame());
      }
      hl().Run(5.f);
      // The second level is played and lost too, so the comparison reaches past the moment the
      // roads meet.
      End(false);
      hl().Step();
      // The listener holds a reference to this pass's list, so it is removed before the next pass
      // tears the game down and before the lists go.
      SetTraceListener({});
    }
    // Two empty traces would be equal as well, so this makes sure something was recorded.
    EXPECT_GT(roads[0].size(), 10u);
    EXPECT_EQ(roads[0], roads[1]);
  }
}
