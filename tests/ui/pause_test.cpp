// Pause in play: how it comes (button, keys, focus), what it leaves alone (the run itself), and
// the ways out of its panel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../player/play_fixture.h"
#include "core/score.h"
#include "scenes/trace_listener.h"
#include "ui/grade_panel.h"
#include "ui/menu_ui_controller.h"
#include "ui/pause_panel.h"
#include "ui/settings_panel.h"

using namespace game;

namespace {
// Pauses a real run by key, button or lost focus and reads the engine's paused flag and the panel.
// One test plays the same run with and without a pause and compares the recorded events; the other
// walks through the ways in and out. Play() has to come first, since outside play these inputs
// must not pause.
class Pause : public game::testing::PlayFixture {
 protected:
  PausePanel& pause() { return Find<PausePanel>(); }
  bool PanelShown() { return pause()._settings->isOpen(); }
  void Play() {
    hl().Click(*Find<MenuUIController>()._startGameButton);
    ASSERT_TRUE(GameStateController::IsGame());
  }
};
}  // namespace

TEST_F(Pause, ARunThatPausesIsTheRunThatDoesNot) {
  auto run = [&](bool pausing) {
    // Each run boots afresh, so the two start alike and differ only by the pause.
    h.reset();
    rt.reset();
    Boot();
    std::vector<std::string> trace;
    SetTraceListener([&](const std::string& event, const eng::Json& fields) { trace.push_back(event + eng::JsonText(fields)); });
    Play();
    bool paused = false;
    // Counts game frames, which stand still in a pause, so both runs end at the same point of
    // play.
    while (e().time().frameCount < 1500) {
      GradePanel& choice = Find<GradePanel>();
      if (choice._upgradePanel->activeSelf()) {  // answered alike in both runs
        hl().Click(*choice._gradeButtons[0]);
        hl().Click(*choice._continueButton);
        continue;
      }
      // Pauses once, at the first chance from frame 300 on; if the upgrade choice is open then, it
      // waits until play is back.
      if (pausing && !paused && e().time().frameCount >= 300 && GameStateController::IsGame()) {
        hl().PressKey("p");
        hl().Step();
        EXPECT_TRUE(e().paused);
        const uint64_t frame = e().time().frameCount;
        hl().Run(3.f);  // no time passes in the game
        EXPECT_EQ(e().time().frameCount, frame);
        EXPECT_TRUE(PanelShown());
        hl().PressKey("escape");
        hl().Step();
        EXPECT_FALSE(e().paused);
        EXPECT_FALSE(PanelShown());
        paused = true;
        continue;
      }
      hl().Step();
    }
    // The listener holds a reference to the local trace, so it has to go before this function
    // returns.
    SetTraceListener({});
    trace.push_back("score " + std::to_string(Score::Instance()->GetScore()));
    return trace;
  };
  const std::vector<std::string> plain = run(false), paused = run(true);
  // Two nearly empty traces would be equal too, so the run must have recorded enough to compare.
  EXPECT_GT(plain.size(), 20u) << ::testing::PrintToString(plain);
  EXPECT_EQ(plain, paused);
}

TEST_F(Pause, TheHudButtonOrALostFocusPausesAndResumeOrTheMainMenuLeaves) {
  // Not outside play: the menu, and the upgrade choice.
  hl().PressKey("p");
  hl().LoseFocus();
  hl().Step();
  EXPECT_FALSE(e().paused);
  Play();
  hl().Step();
  eng::Button& button = *pause()._pauseButton;
  EXPECT_TRUE(button.gameObject().activeInHierarchy());
  GameStateController::Instance()->ShowUpgradePanel();
  hl().Step();
  EXPECT_FALSE(button.gameObject().activeInHierarchy());
  hl().PressKey("escape");
  hl().Step();
  EXPECT_FALSE(e().paused);
  GradePanel& choice = Find<GradePanel>();
  hl().Click(*choice._gradeButtons[0]);
  hl().Click(*choice._continueButton);
  hl().Step();

  hl().Click(button);
  // No step is run after the click: the button pauses within the click itself.
  EXPECT_TRUE(e().paused);
  EXPECT_TRUE(PanelShown());
  hl().Click(*pause()._resumeButton);
  EXPECT_FALSE(e().paused);

  hl().LoseFocus();
  hl().Step();
  EXPECT_TRUE(e().paused);
  eng::Ref<PausePanel> old = &pause();
  hl().Click(*pause()._mainMenuButton);
  hl().Step();
  EXPECT_FALSE(old.Alive());
  // Leaving for the menu must also lift the pause, or the new scene would start stopped.
  EXPECT_FALSE(e().paused);
  EXPECT_FALSE(GameStateController::IsGame());
  EXPECT_TRUE(Find<MenuUIController>()._startGameButton->gameObject().activeInHierarchy());
}
