/*
 * Runs two tweens side by side on the panel, scale and position, both in unscaled time. Opening
 * and closing each complete a running pair first, so its completion actions cannot fire into the
 * new animation. The scale tween stands for the pair, as both start together with equal length.
 */
#include "ui/upgrade_panel_animation.h"

namespace game {

void UpgradePanelAnimation::FinishRunning() {
  if (!_scaleTween.IsActive()) return;
  // Copies: the completion actions clear the fields.
  eng::Tween scale = _scaleTween, move = _moveTween;
  scale.Complete();
  move.Complete();
}

void UpgradePanelAnimation::OpenUpgradePanel() {
  FinishRunning();
  // Has to follow FinishRunning: completing a running close deactivates the button's object, which
  // is turned on again here.
  if (auto* img = _closeButton.get()) {
    img->SetEnabled(true);
    img->gameObject().SetActive(true);
  }
  eng::Transform* panel = _upgradePanel.get();
  if (!panel) return;
  panel->localScale = {0, 0, 0};
  _scaleTween = engine().tweens().LocalScale(*panel, {1, 1, 1}, _duration);
  _scaleTween.SetEase(eng::Ease::OutCubic).SetUnscaled().OnComplete([this] { _scaleTween = eng::Tween(); });
  panel->localPosition = _closePanelPosition;
  _moveTween = engine().tweens().LocalPosition(*panel, _openPanelPosition, _duration);
  _moveTween.SetEase(eng::Ease::OutCubic).SetUnscaled().OnComplete([this] { _moveTween = eng::Tween(); });
}

void UpgradePanelAnimation::CloseUpgradePanel() {
  // The image is disabled at once, but its object stays active until the scale tween completes.
  if (auto* img = _closeButton.get()) img->SetEnabled(false);
  FinishRunning();
  eng::Transform* panel = _upgradePanel.get();
  if (!panel) return;
  _scaleTween = engine().tweens().LocalScale(*panel, {0, 0, 0}, _duration / 1.5f);
  _scaleTween.SetEase(eng::Ease::OutCubic).SetUnscaled().OnComplete([this] {
    _scaleTween = eng::Tween();
    if (auto* img = _closeButton.get()) img->gameObject().SetActive(false);
  });
  _moveTween = engine().tweens().LocalPosition(*panel, _closePanelPosition, _duration / 1.5f);
  _moveTween.SetEase(eng::Ease::OutCubic).SetUnscaled().OnComplete([this] { _moveTween = eng::Tween(); });
}

}  // namespace game
