// The choice panel at a bonus point: offer, pick, continue, resume; a second offer.
#include <gtest/gtest.h>

#include <set>

#include "../player/play_fixture.h"
#include "ui/grade_panel.h"
#include "upgrades/grades_in_game.h"
#include "weapons/bullet_controller.h"
#include "weapons/bullet_spawn.h"

using namespace game;

namespace {
// The fixture starts a level with the waves stopped, and Bonus opens the upgrade panel over it as
// a bonus point does. The tests then click through the panel: picking a card only marks a choice,
// and the continue button applies it and resumes play. Resuming raises OnGameStarted again, which
// the fixture counts in starts from after the first start, so starts is the number of resumes.
class Choice : public game::testing::PlayFixture {
 protected:
  void SetUp() override {
    PlayFixture::SetUp();
    StopWaves();
    Start();
    hl().Step();
    GameStateController::OnGameStarted.Subscribe([this] { ++starts; });
  }
  GradePanel& panel() { return Find<GradePanel>(); }
  bool Shown(const eng::Component* c) { return c->gameObject().activeInHierarchy(); }
  void Bonus() {
    GameStateController::Instance()->ShowUpgradePanel();
    hl().Step();
  }
  int starts = 0;
};
}  // namespace

TEST_F(Choice, ABonusOpensThePanelWithThreeDistinctKindsAndNoChoiceMade) {
  Bonus();
  GradePanel& p = panel();
  EXPECT_TRUE(p._upgradePanel->activeInHierarchy());
  EXPECT_FALSE(Shown(p._continueButton.get()));
  EXPECT_FALSE(Shown(p._descriptionText.get()));
  const std::vector<int>& offer = GradesInGame::Instance()->currentRandomUpgrades();
  ASSERT_EQ(offer.size(), 3u);
  // A set drops duplicates, so a size of 3 means three different kinds.
  EXPECT_EQ(std::set<int>(offer.begin(), offer.end()).size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    // The offer holds kind numbers, which index the panel's sprites and names, while i is only the
    // card's place on the panel.
    EXPECT_EQ(p._gradeImages[i]->sprite, p._gradeSprites[static_cast<size_t>(offer[i])]);
    EXPECT_EQ(p._gradeNameTexts[i]->text, p._gradeNames[static_cast<size_t>(offer[i])]);
  }
}

TEST_F(Choice, PickThenContinueAppliesTheKindBeforePlayResumesWithASecondStart) {
  Bonus();
  GradePanel& p = panel();
  // Taken before any click, as the kind behind the second card.
  int kind = GradesInGame::Instance()->currentRandomUpgrades()[1];
  // Every kind's announcement tells whether play was still paused.
  std::vector<bool> playingAtUpgrade;
  // Takes any argument type, so one lambda serves all the events, and notes whether play was
  // running at each announcement.
  auto note = [&](auto) { playingAtUpgrade.push_back(GameStateController::IsGame()); };
  GradesInGame::OnUpgradeSideBullet.Subscribe(note);
  GradesInGame::OnUpgradeFrontBullet.Subscribe(note);
  GradesInGame::OnUpgradeSpawnRateBullet.Subscribe(note);
  GradesInGame::OnUpgradeDamageBullet.Subscribe(note);
  GradesInGame::OnUpgradeTurelSideBullet.Subscribe(note);
  GradesInGame::OnUseBounce.Subscribe(note);

  // Picks one card and then another: the last pick counts, and the first card must shrink back to
  // its normal size.
  hl().Click(*p._gradeButtons[0]);
  hl().Click(*p._gradeButtons[1]);
  EXPECT_EQ(p.currentUpgradeIndex(), kind);
  EXPECT_EQ(p._gradeButtons[1]->transform().localScale.x, 1.2f);
  EXPECT_EQ(p._gradeButtons[0]->transform().localScale.x, 1.f);
  EXPECT_TRUE(Shown(p._continueButton.get()));
  EXPECT_EQ(p._descriptionText->text, p._gradeDescriptions[static_cast<size_t>(kind)]);
  // Picking applies nothing yet; no upgrade is announced until continue is clicked.
  EXPECT_TRUE(playingAtUpgrade.empty());

  hl().Click(*p._continueButton);
  ASSERT_FALSE(playingAtUpgrade.empty());
  // The first announcement must come while play is still paused, so the upgrade is in place before
  // the resume raises the second start.
  EXPECT_FALSE(playingAtUpgrade[0]);
  EXPECT_TRUE(GameStateController::IsGame());
  EXPECT_EQ(starts, 1);
  EXPECT_FALSE(p._upgradePanel->activeInHierarchy());
  // -1 stands for no choice, and the panel returns to it once the choice is used.
  EXPECT_EQ(p.currentUpgradeIndex(), -1);
}

TEST_F(Choice, ASecondOfferCarriesOnlyItsOwnActionsAndStartsWithNoChoice) {
  Bonus();
  GradePanel& p = panel();
  hl().Click(*p._gradeButtons[2]);
  // A new offer while the first is open with a choice made.
  Bonus();
  const std::vector<int>& offer = GradesInGame::Instance()->currentRandomUpgrades();
  EXPECT_EQ(p.currentUpgradeIndex(), -1);
  EXPECT_FALSE(Shown(p._continueButton.get()));
  for (auto& b : p._gradeButtons) {
    // One listener means the second offer replaced the first one's action. A leftover would also
    // run on a click and choose a kind from the old offer.
    EXPECT_EQ(b->ListenerCount(), 1u);
    EXPECT_EQ(b->transform().localScale.x, 1.f);
  }
  hl().Click(*p._gradeButtons[0]);
  EXPECT_EQ(p.currentUpgradeIndex(), offer[0]);
  EXPECT_TRUE(Shown(p._continueButton.get()));
}

TEST_F(Choice, FireRateAndDamagePicksSurviveTheResume) {
  Bonus();
  std::vector<int> offer = {static_cast<int>(GradeType::SpawnRate), static_cast<int>(GradeType::Damage),
                            static_cast<int>(GradeType::FrontBullet)};
  GradePanel& p = panel();
  // Puts a fixed offer in place of the random one, so card 0 is the fire rate and card 1 the
  // damage.
  p.OpenUpgradePanel(offer);
  hl().Click(*p._gradeButtons[0]);
  hl().Click(*p._continueButton);
  EXPECT_NEAR(BulletController::Instance()->currentSpawnRate(), 0.45f, 1e-6f);

  Bonus();
  p.OpenUpgradePanel(offer);
  hl().Click(*p._gradeButtons[1]);
  hl().Click(*p._continueButton);
  EXPECT_EQ(Find<BulletSpawn>().currentDamage(), 2);
  // The fire rate picked at the first bonus must still hold after a second pick of another kind
  // and a second resume.
  EXPECT_NEAR(BulletController::Instance()->currentSpawnRate(), 0.45f, 1e-6f);
  EXPECT_EQ(starts, 2);
}
