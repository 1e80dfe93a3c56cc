// Slides and scales the menu's upgrade panel open and closed; a request in the middle of an
// animation first finishes the running one.
#pragma once

#include "platform/engine.h"
#include "platform/render.h"

namespace game {

class UpgradePanelAnimation : public eng::Component {
 public:
  // Scene-set.
  eng::Ref<eng::Transform> _upgradePanel;
  eng::Ref<eng::Image> _closeButton;
  eng::Vec3 _closePanelPosition{};
  eng::Vec3 _openPanelPosition{};

  void OpenUpgradePanel();
  void CloseUpgradePanel();

  bool animating() const { return _scaleTween.IsActive(); }
  float duration() const { return _duration; }

 private:
  void FinishRunning();

  eng::Tween _scaleTween;
  eng::Tween _moveTween;
  float _duration = 0.4f;
};

}  // namespace game
