// The main menu: saved level, coins and best score, the start button, and the purchases of the
// permanent upgrades in the sliding upgrade panel.
#pragma once

#include <vector>

#include "platform/engine.h"
#include "platform/render.h"

namespace game {

class UpgradePanelAnimation;

class MenuUIController : public eng::Component {
 public:
  // Scene-set.
  eng::Ref<UpgradePanelAnimation> _upgradePanelAnimation;
  // QuickStart clicks this one too, in the menu of the reloaded scene, and only while it is
  // interactable.
  eng::Ref<eng::Button> _startGameButton;
  eng::Ref<eng::Button> _settingsButton;
  eng::Ref<eng::Button> _openShopButton;
  eng::Ref<eng::Button> _spinButton;
  std::vector<eng::Ref<eng::Button>> _skinsButtons;
  eng::Ref<eng::Button> _openUpgradesButton;
  eng::Ref<eng::Button> _closeUpgradesButton;
  eng::Ref<eng::Button> _upgradeSpeedButton;
  eng::Ref<eng::Button> _upgradeDamageButton;
  eng::Ref<eng::UIText> _levelText;
  // The coins stand in two places, on the menu and in the upgrade panel; UpdateCoinTexts writes
  // the same shortened number to both.
  eng::Ref<eng::UIText> _currentCoinsValueInMenuText;
  eng::Ref<eng::UIText> _bestScoreText;
  // The speed labels show the record's SpawnRateGrade.
  eng::Ref<eng::UIText> _speedUpdaterLevelInMainText;
  eng::Ref<eng::UIText> _damageUpdaterLevelInMainText;
  eng::Ref<eng::UIText> _currentCoinsValueInUpgradeText;
  eng::Ref<eng::UIText> _speedUpdaterLevelInUpgradeText;
  eng::Ref<eng::UIText> _speedUpdaterPriceText;
  eng::Ref<eng::UIText> _damageUpdaterLevelInUpgradeText;
  eng::Ref<eng::UIText> _damageUpdaterPriceText;
  eng::Ref<eng::UIText> _currentCoinsValueinShopText;
  eng::Ref<eng::UIText> _spinPriceText;

  void Start() override;

  // The refreshes read the record anew and change nothing without a save manager, so they can be
  // repeated in any order.
  void UpdateCoinTexts();
  void UpdateUpgradeLevels();
  // Also sets whether the buy buttons can be pressed, so it has to follow a change of the coins.
  void UpdatePrices();
  void UpdateBestScore();
  void UpdateLevel();

 private:
  void AddListeners();
};

}  // namespace game
