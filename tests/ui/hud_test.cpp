// The in-game display: texts, markers, new-best panel, banner, end panels and their way back.
#include <gtest/gtest.h>

#include "../player/play_fixture.h"
#include "enemies/int_value_data_converter.h"
#include "persistence/save.h"
#include "ui/boss_fight_animation.h"
#include "ui/in_game_ui_controller.h"
#include "ui/progress_bar.h"
#include "upgrades/grades_in_game.h"

using namespace game;

namespace {
// Drives the in-game display and reads back its texts, panel flags and marker objects. Some tests
// call the controller directly, others go through GameStateController and button clicks, so the
// way from a game event to the display is covered too. The controller dies with its scene, so
// hud() asks for the instance at each call, and a test that boots again or reloads must not keep
// an older reference.
class Hud : public game::testing::PlayFixture {
 protected:
  InGameUIController& hud() { return *InGameUIController::Instance(); }
  std::vector<bool> MarkersShown() {
    std::vector<bool> out;
    for (auto& m : hud()._progressBar->_bonusImage) out.push_back(m->gameObject().activeSelf());
    return out;
  }
};
}  // namespace

TEST_F(Hud, TextsForLevelStageAndScore) {
  EXPECT_EQ(hud()._levelText->text, "Level 1-1");
  hud().UpdateLevelText(12, 3);
  EXPECT_EQ(hud()._levelText->text, "Level 12-3");
  hud().UpdateScoreText(1500, false);
  std::string plain = hud()._scoreText->text;
  hud().UpdateScoreText(1500, true);
  EXPECT_EQ(hud()._scoreText->text, plain);
  EXPECT_EQ(plain, IntValueDataConverter::GetShortedValue(1500));
}

TEST_F(Hud, NewBestPanelShowsForTwoUnscaledSecondsOnlyWhenAStoredBestIsBeaten) {
  // A brand-new record has no best to beat: passing 0 is no news.
  EXPECT_FALSE(hud()._newBestPanel->activeSelf());
  hud().UpdateScoreText(10, true);
  EXPECT_FALSE(hud()._newBestPanel->activeSelf());

  eng::MemoryStore store;
  // The third value is the stored best, 5, which the 10 below beats. The record has to be in the
  // store before Boot.
  store.SetString("Save", Save(1, 1, 5, 0, 1).ToJsonText());
  h.reset();
  rt.reset();
  Boot({}, &store);
  EXPECT_FALSE(hud()._newBestPanel->activeSelf());
  // At a quarter of the speed, two scaled seconds would take eight unscaled ones. The panel going
  // between 1.9 and 2.1 s shows that its wait ignores the time scale.
  eng::Time::SetTimeScale(0.25f);
  hud().UpdateScoreText(10, true);
  EXPECT_TRUE(hud()._newBestPanel->activeSelf());
  hl().Run(1.9f);
  EXPECT_TRUE(hud()._newBestPanel->activeSelf());
  hl().Run(0.2f);
  EXPECT_FALSE(hud()._newBestPanel->activeSelf());
  eng::Time::SetTimeScale(1);
}

TEST_F(Hud, NewBestPanelNeverStaysUnderAnEndPanel) {
  eng::MemoryStore store;
  store.SetString("Save", Save(1, 1, 5, 0, 1).ToJsonText());
  for (bool win : {false, true}) {
    SCOPED_TRACE(win ? "win" : "loss");
    h.reset();
    rt.reset();
    Boot({}, &store);
    StopWaves();
    Start();
    hud().UpdateScoreText(10, true);
    // Guards the checks below, which would also pass if the panel had never been shown.
    ASSERT_TRUE(hud()._newBestPanel->activeSelf());
    if (win)
      hud().ShowWinPanel();
    else
      GameStateController::Instance()->KillPlayer();
    EXPECT_FALSE(hud()._newBestPanel->activeSelf());
    hud().UpdateScoreText(20, true);  // a late point under the panel
    EXPECT_FALSE(hud()._newBestPanel->activeSelf());
  }
}

TEST_F(Hud, ABonusHidesTheFirstShownMarkerOnlyAndABossKillNone) {
  ProgressBar& bar = *hud()._progressBar;
  // Starts from no markers, so that just 1 and 2 are shown after the calls below.
  for (auto& m : bar._bonusImage) m->gameObject().SetActive(false);
  hud().ActiveBonusImage(1, 0.35f);
  hud().ActiveBonusImage(2, 0.7f);
  EXPECT_FLOAT_EQ(bar._bonusImage[2]->anchoredPosition.x, bar.sliderWidth() * 0.7f);
  // With a width of zero the position check above would hold for a marker left at 0.
  EXPECT_GT(bar.sliderWidth(), 100.f);
  hud().CollectBonus(true);
  EXPECT_EQ(MarkersShown(), (std::vector<bool>{false, true, true, false}));
  StopWaves();
  Start();
  // Opening the upgrade choice is what uses up a marker: 0 is already hidden, so marker 1 goes and
  // 2 stays.
  GameStateController::Instance()->ShowUpgradePanel();
  EXPECT_EQ(MarkersShown(), (std::vector<bool>{false, false, true, false}));
}

TEST_F(Hud, BossBannerFightsForTwoAndAHalfSeconds) {
  StopWaves();
  Start();
  eng::Animator& a = *hud()._bossFightAnimation->_animator;
  hud().ShowFightAnim();
  EXPECT_TRUE(a.GetBool(BossFightAnimation::FIGHT));
  // 2.4 s is just short of the end and 2.6 s just past it.
  hl().Run(2.4f);
  EXPECT_TRUE(a.GetBool("Fight"));
  hl().Run(0.2f);
  EXPECT_FALSE(a.GetBool("Fight"));
}

TEST_F(Hud, LosePanelComesWithTheLossAndItsButtonReloadsTheSceneIntoTheMenu) {
  EXPECT_FALSE(hud()._losePanel->activeSelf());
  EXPECT_FALSE(hud()._winPanel->activeSelf());
  EXPECT_FALSE(hud()._reviveButton->gameObject().activeSelf());
  StopWaves();
  Start();
  // Gives the reload something to undo: the front level must be back at 0 at the end.
  GradesInGame::Instance()->UpgradeFrontBulled();
  hud().UpdateScoreText(1234, false);
  GameStateController::Instance()->KillPlayer();
  EXPECT_TRUE(hud()._losePanel->activeSelf());
  EXPECT_EQ(hud()._loseTexts.score->text, "1,234");
  hl().Run(hud()._entranceWait + 0.1f);  // the ship's burst first
  // A Ref can still be asked whether its object lives after the reload has destroyed it.
  eng::Ref<InGameUIController> old = &hud();
  hl().Click(*hud()._mainMenuInLoseButton);
  hl().Step();
  EXPECT_FALSE(old.Alive());
  ASSERT_NE(InGameUIController::Instance(), nullptr);
  EXPECT_FALSE(GameStateController::IsGame());
  EXPECT_EQ(GradesInGame::Instance()->bulletFront(), 0);
  EXPECT_FALSE(hud()._losePanel->activeSelf());
}

TEST_F(Hud, WinPanelButtonAlsoLeadsBack) {
  StopWaves();
  Start();
  hud().ShowWinPanel();
  ASSERT_TRUE(hud()._winPanel->activeSelf());
  hl().Run(hud()._entranceWait + 0.1f);
  eng::Ref<InGameUIController> old = &hud();
  hl().Click(*hud()._mainMenuInWinButton);
  hl().Step();
  EXPECT_FALSE(old.Alive());
  ASSERT_NE(InGameUIController::Instance(), nullptr);
}
