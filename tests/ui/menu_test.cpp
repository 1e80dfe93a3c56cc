// The main menu: texts of the record, purchases, the sliding panel, canvas switching.
#include <gtest/gtest.h>

#include "../player/play_fixture.h"
#include "enemies/int_value_data_converter.h"
#include "persistence/save.h"
#include "persistence/save_manager.h"
#include "ui/canvases_controller.h"
#include "ui/menu_ui_controller.h"
#include "ui/upgrade_panel_animation.h"
#include "upgrades/main_grades.h"
#include "weapons/bullet_controller.h"
#include "weapons/bullet_spawn.h"

using namespace game;

namespace {
// Boots the game on a record in a memory store, then reads the menu's texts, button states and
// canvas flags. SetUp is empty so that each test picks its record first; Boot or BootWith must run
// before menu(), anim() or panel() is used. Purchases are followed from the click to the texts,
// MainGrades, the stored record and the guns at the next start of play. The panel tests call
// UpgradePanelAnimation directly and stop at chosen moments of its movement.
class Menu : public game::testing::PlayFixture {
 protected:
  void SetUp() override {}
  void BootWith(const Save& save) {
    store.SetString("Save", save.ToJsonText());
    Boot({}, &store);
  }
  MenuUIController& menu() { return Find<MenuUIController>(); }
  UpgradePanelAnimation& anim() { return *menu()._upgradePanelAnimation; }
  eng::Transform& panel() { return *anim()._upgradePanel; }
  // The result keeps the order of _canvases: the menu's canvas first, the one used in play second.
  std::vector<bool> Enabled() {
    std::vector<bool> out;
    for (auto& c : Find<CanvasesController>()._canvases) out.push_back(c->enabled());
    return out;
  }
  eng::MemoryStore store;
};
const std::string kShort1k = IntValueDataConverter::GetShortedValue(1000);
}  // namespace

TEST_F(Menu, ANewRecordShowsLevelOneNoCoinsLevelsOneAndPricesNotCovered) {
  Boot();
  MenuUIController& m = menu();
  EXPECT_EQ(m._levelText->text, "LEVEL 1");
  EXPECT_EQ(m._currentCoinsValueInMenuText->text, "0");
  EXPECT_EQ(m._currentCoinsValueInUpgradeText->text, "0");
  EXPECT_EQ(m._bestScoreText->text, "0");
  for (auto* t : {&m._speedUpdaterLevelInMainText, &m._damageUpdaterLevelInMainText, &m._speedUpdaterLevelInUpgradeText,
                  &m._damageUpdaterLevelInUpgradeText})
    EXPECT_EQ((*t)->text, "1");
  EXPECT_EQ(m._damageUpdaterPriceText->text, kShort1k);
  EXPECT_EQ(m._speedUpdaterPriceText->text, kShort1k);
  // With 0 coins neither price of 1000 is covered, so both buttons are dimmed.
  EXPECT_FALSE(m._upgradeDamageButton->interactable);
  EXPECT_FALSE(m._upgradeSpeedButton->interactable);
  // Nothing in this menu leads nowhere: settings opens its panel, shop and spin are not built.
  ASSERT_TRUE(m._settingsButton);
  EXPECT_GT(m._settingsButton->ListenerCount(), 0u);
  EXPECT_FALSE(m._openShopButton || m._spinButton);
  EXPECT_TRUE(m._skinsButtons.empty());
}

TEST_F(Menu, ShowsTheSavedRecord) {
  // In order: damage level 4, speed level 3, best score 98765, 2500 coins, game level 7.
  BootWith(Save(4, 3, 98765, 2500, 7));
  MenuUIController& m = menu();
  EXPECT_EQ(m._levelText->text, "LEVEL 7");
  // The best score is written in full, while coins and prices take the short form.
  EXPECT_EQ(m._bestScoreText->text, "98765");
  EXPECT_EQ(m._currentCoinsValueInMenuText->text, IntValueDataConverter::GetShortedValue(2500));
  EXPECT_EQ(m._damageUpdaterLevelInMainText->text, "4");
  EXPECT_EQ(m._speedUpdaterLevelInMainText->text, "3");
  // Prices double from 1000 at level 1: damage at level 4 costs 1000 * 8, speed at level 3 costs
  // 1000 * 4.
  EXPECT_EQ(m._damageUpdaterPriceText->text, IntValueDataConverter::GetShortedValue(8000));
  EXPECT_EQ(m._speedUpdaterPriceText->text, IntValueDataConverter::GetShortedValue(4000));
}

TEST_F(Menu, BuyingWithExactlyEnoughCoinsIsKeptAtOnce) {
  // The coins equal the first price of 1000, so this fails if the purchase asks for more than the
  // price.
  BootWith(Save(1, 1, 0, 1000, 1));
  MenuUIController& m = menu();
  hl().Click(*m._openUpgradesButton);
  // Lets the panel finish opening before its buttons are used.
  hl().Run(0.5f);
  ASSERT_TRUE(m._upgradeDamageButton->interactable);
  ASSERT_TRUE(m._upgradeSpeedButton->interactable);
  hl().Click(*m._upgradeDamageButton);
  EXPECT_EQ(m._currentCoinsValueInUpgradeText->text, "0");
  EXPECT_EQ(m._damageUpdaterLevelInUpgradeText->text, "2");
  EXPECT_EQ(m._damageUpdaterLevelInMainText->text, "2");
  EXPECT_EQ(m._damageUpdaterPriceText->text, IntValueDataConverter::GetShortedValue(2000));
  EXPECT_EQ(m._speedUpdaterPriceText->text, kShort1k);
  EXPECT_FALSE(m._upgradeDamageButton->interactable);
  // Speed was not bought, but both upgrades draw on the same coins: 0 left no longer covers its
  // 1000.
  EXPECT_FALSE(m._upgradeSpeedButton->interactable);
  EXPECT_EQ(MainGrades::Instance()->GetUpgradeLevel(MainGrades::MainGradeType::Damage), 2);
  // In the store before any start of play.
  auto stored = Save::FromJsonText(store.GetString("Save"));
  EXPECT_EQ(stored.record.Coins, 0);
  EXPECT_EQ(stored.record.DamageGrade, 2);
  // A further click on the dimmed button buys nothing.
  hl().Click(*m._upgradeDamageButton);
  EXPECT_EQ(SaveManager::Instance()->GetSave().Coins, 0);
  // The next start of play fires with the new damage.
  hl().Click(*m._closeUpgradesButton);
  hl().Run(0.5f);
  hl().Click(*m._startGameButton);
  EXPECT_TRUE(GameStateController::IsGame());
  EXPECT_EQ(Find<BulletSpawn>().currentDamage(), 2);
  // Speed is still at level 1, so the interval keeps its first value.
  EXPECT_FLOAT_EQ(BulletController::Instance()->currentSpawnRate(), 0.5f);
}

TEST_F(Menu, OpeningTwiceRestartsFromTheClosedPlace) {
  Boot();
  UpgradePanelAnimation& a = anim();
  a.OpenUpgradePanel();
  // Stops part of the way through the opening, so that the second call has a movement to break
  // off.
  hl().Run(0.1f);
  EXPECT_GT(panel().localScale.x, 0.f);
  a.OpenUpgradePanel();
  // Checked before any more time runs: the second call itself must put the panel back.
  EXPECT_EQ(panel().localScale.x, 0.f);
  EXPECT_EQ(panel().localPosition, a._closePanelPosition);
  hl().Run(a.duration() + 0.05f);
  EXPECT_EQ(panel().localScale.x, 1.f);
  EXPECT_EQ(panel().localPosition, a._openPanelPosition);
  EXPECT_FALSE(a.animating());
}

TEST_F(Menu, OpeningDuringTheCloseEndsTheCloseFirstAndKeepsTheCloseButton) {
  Boot();
  UpgradePanelAnimation& a = anim();
  eng::Image& close = *a._closeButton;
  EXPECT_FALSE(close.gameObject().activeSelf());
  a.OpenUpgradePanel();
  EXPECT_TRUE(close.gameObject().activeSelf());
  hl().Run(0.5f);
  a.CloseUpgradePanel();
  // Closing turns off the image at once but leaves its object active until the end, so a reopening
  // has to restore the image as well.
  EXPECT_FALSE(close.enabled());
  hl().Run(0.1f);
  a.OpenUpgradePanel();
  EXPECT_TRUE(close.enabled());
  EXPECT_TRUE(close.gameObject().activeSelf());
  // Runs past the moment when the interrupted close would have ended; an end step left over from
  // it would hide the button here.
  hl().Run(0.5f);
  EXPECT_EQ(panel().localScale.x, 1.f);
  EXPECT_TRUE(close.gameObject().activeSelf());
  // A close left to run hides the close button when it ends, in a third of the open time less.
  a.CloseUpgradePanel();
  hl().Run(a.duration() / 1.5f + 0.03f);
  EXPECT_EQ(panel().localScale.x, 0.f);
  EXPECT_FALSE(close.gameObject().activeSelf());
}

TEST_F(Menu, TheTweensRunOnUnscaledTime) {
  Boot();
  // At scale 0 a movement on scaled time would never leave its start.
  eng::Time::SetTimeScale(0);
  anim().OpenUpgradePanel();
  hl().Run(0.45f);
  EXPECT_EQ(panel().localScale.x, 1.f);
  eng::Time::SetTimeScale(1);
}

TEST_F(Menu, ExactlyOneCanvasIsEnabledAtEachStep) {
  Boot();
  EXPECT_EQ(Enabled(), (std::vector<bool>{true, false}));
  hl().Click(*menu()._startGameButton);
  EXPECT_EQ(Enabled(), (std::vector<bool>{false, true}));
  // Play resumes through StartGameButtonPress, which must leave the game canvas on and not switch
  // back to the menu.
  GameStateController::Instance()->ShowUpgradePanel();
  GameStateController::Instance()->StartGameButtonPress();
  EXPECT_EQ(Enabled(), (std::vector<bool>{false, true}));
}
