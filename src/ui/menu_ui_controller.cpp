/*
 * Fills the menu's labels from the save record and wires its buttons. Start reports the record to
 * the trace, adds the listeners and then runs each refresh once; after that the listeners repeat
 * the refreshes that a press may have made stale. A purchase goes through MainGrades, and the
 * refreshes after it read the record afresh, so this class keeps no copy of coins, levels or
 * prices.
 */
#include "ui/menu_ui_controller.h"

#include <string>

#include "core/game_state_controller.h"
#include "core/trace.h"
#include "enemies/int_value_data_converter.h"
#include "persistence/save_manager.h"
#include "ui/upgrade_panel_animation.h"
#include "upgrades/main_grades.h"

namespace game {

namespace {
void SetText(const eng::Ref<eng::UIText>& label, const std::string& text) {
  if (auto* t = label.get()) t->text = text;
}
// Null when there is no save manager; the callers then leave their labels untouched.
const Save* Record() {
  SaveManager* saves = SaveManager::Instance();
  return saves ? &saves->GetSave() : nullptr;
}
}  // namespace

void MenuUIController::Start() {
  if (const Save* save = Record())
    trace::Emit("menu", {{"level", save->Level}, {"coins", save->Coins}, {"best", save->BestScore}});
  AddListeners();
  UpdateCoinTexts();
  UpdateUpgradeLevels();
  UpdateBestScore();
  UpdateLevel();
  UpdatePrices();
}

void MenuUIController::AddListeners() {
  using Type = MainGrades::MainGradeType;
  if (auto* b = _startGameButton.get())
    b->AddListener([] {
      if (auto* state = GameStateController::Instance()) state->StartGameButtonPress();
    });
  if (auto* b = _openUpgradesButton.get()) {
    b->AddListener([this] {
      if (auto* anim = _upgradePanelAnimation.get()) anim->OpenUpgradePanel();
    });
    // The prices and the enabled state of the two buy buttons are worked out again at each
    // opening.
    b->AddListener([this] { UpdatePrices(); });
  }
  if (auto* b = _closeUpgradesButton.get())
    b->AddListener([this] {
      if (auto* anim = _upgradePanelAnimation.get()) anim->CloseUpgradePanel();
    });
  // The purchase is added before the refreshes because they show what it changes in the record;
  // this counts on a button running its listeners in the order they were added. The caller has
  // checked b for null.
  auto buy = [this](eng::Button* b, Type type) {
    b->AddListener([type] {
      if (auto* grades = MainGrades::Instance()) grades->Upgrade(type);
    });
    b->AddListener([this] { UpdatePrices(); });
    b->AddListener([this] { UpdateCoinTexts(); });
    b->AddListener([this] { UpdateUpgradeLevels(); });
  };
  if (auto* b = _upgradeDamageButton.get()) buy(b, Type::Damage);
  if (auto* b = _upgradeSpeedButton.get()) buy(b, Type::SpawnRate);
}

void MenuUIController::UpdateCoinTexts() {
  const Save* save = Record();
  if (!save) return;
  std::string s = IntValueDataConverter::GetShortedValue(save->Coins);
  SetText(_currentCoinsValueInMenuText, s);
  SetText(_currentCoinsValueInUpgradeText, s);
}

void MenuUIController::UpdateUpgradeLevels() {
  const Save* save = Record();
  if (!save) return;
  SetText(_speedUpdaterLevelInMainText, std::to_string(save->SpawnRateGrade));
  SetText(_speedUpdaterLevelInUpgradeText, std::to_string(save->SpawnRateGrade));
  SetText(_damageUpdaterLevelInMainText, std::to_string(save->DamageGrade));
  SetText(_damageUpdaterLevelInUpgradeText, std::to_string(save->DamageGrade));
}

void MenuUIController::UpdateBestScore() {
  if (const Save* save = Record()) SetText(_bestScoreText, std::to_string(save->BestScore));
}

void MenuUIController::UpdateLevel() {
  if (const Save* save = Record()) SetText(_levelText, "LEVEL " + std::to_string(save->Level));
}

// Enables each buy button only while its price is covered: with 100 coins a price of 100 can be
// bought and 101 cannot. Both buttons are checked after either purchase, since they draw on the
// same coins and one purchase can put the other out of reach.
void MenuUIController::UpdatePrices() {
  using Type = MainGrades::MainGradeType;
  const Save* save = Record();
  MainGrades* grades = MainGrades::Instance();
  if (!save || !grades) return;
  int coins = save->Coins;
  int damagePrice = grades->GetUpgradePrice(Type::Damage);
  int speedPrice = grades->GetUpgradePrice(Type::SpawnRate);
  SetText(_damageUpdaterPriceText, IntValueDataConverter::GetShortedValue(damagePrice));
  SetText(_speedUpdaterPriceText, IntValueDataConverter::GetShortedValue(speedPrice));
  if (auto* b = _upgradeDamageButton.get()) b->interactable = damagePrice <= coins;
  if (auto* b = _upgradeSpeedButton.get()) b->interactable = speedPrice <= coins;
}

}  // namespace game
