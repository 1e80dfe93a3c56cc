// The pop-up in which the player picks one of three in-level upgrades at a bonus point.
// Continue applies the pick, then resumes play.
#pragma once

#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/render.h"

namespace game {

class GradePanel : public eng::Component {
 public:
  // Scene-set.
  eng::Ref<eng::UIText> _descriptionText;
  eng::Ref<eng::Button> _continueButton;
  eng::Ref<eng::GameObject> _upgradePanel;
  std::vector<eng::Ref<eng::Button>> _gradeButtons;
  std::vector<eng::Ref<eng::Image>> _gradeImages;
  std::vector<std::string> _gradeSprites;       // by upgrade kind
  std::vector<std::string> _gradeDescriptions;  // by upgrade kind
  // The name under each card's picture, and the names by upgrade kind.
  std::vector<eng::Ref<eng::UIText>> _gradeNameTexts;
  std::vector<std::string> _gradeNames;

  void Start() override;

  // indices is the offer list of the in-level upgrades; it is read again at each click.
  void OpenUpgradePanel(const std::vector<int>& indices);

  int currentUpgradeIndex() const { return _currentUpgradeIndex; }

 private:
  void GradeButtonPressed(int buttonIndex, int upgradeIndex, const std::string& description);
  void ButtonsScale(int index);
  void SelectUpgrade(int upgradeIndex);

  int _currentUpgradeIndex = -1;
};

}  // namespace game
