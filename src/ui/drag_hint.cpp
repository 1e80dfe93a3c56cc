/*
 * Shows and hides the hint as game events arrive, and moves the finger while it is visible. The
 * first drag made during that time hides the hint and marks it in the settings, which are checked
 * at the next game start.
 */
#include "ui/drag_hint.h"

#include <cmath>

#include "core/game_state_controller.h"
#include "persistence/settings.h"
#include "player/swipe_detection.h"

namespace game {

namespace {
// Without a settings manager the hint counts as shown.
bool AlreadyShown() {
  SettingsManager* s = SettingsManager::Instance();
  return !s || s->Get().HintShown;
}
}  // namespace

void DragHint::Awake() {
  _subscriptions.Add(GameStateController::OnGameStarted, [this] { Show(!AlreadyShown()); });
  // Not over the panels that pause or end play.
  _subscriptions.Add(GameStateController::OnShowUpgradePanel, [this] { Show(false); });
  _subscriptions.Add(GameStateController::OnKillPlayer, [this] { Show(false); });
  _subscriptions.Add(GameStateController::OnLevelComplete, [this] { Show(false); });
  _subscriptions.Add(SwipeDetection::OnSwipeStarted, [this] { Dragged(); });
}

void DragHint::Start() { Show(false); }

void DragHint::OnDestroy() { _subscriptions.Clear(); }

void DragHint::Update() {
  if (!showing() || !_finger) return;
  _phase += eng::Time::unscaledDeltaTime();
  // A full sweep takes 2π / 2.4, about 2.6 s.
  _finger->localPosition.x = _sweep * std::sin(_phase * 2.4f);
}

void DragHint::Show(bool on) {
  if (!_hint) return;
  // Only a change from hidden to shown restarts the sweep, so a repeated call does not make the
  // finger jump.
  if (on && !_hint->activeSelf()) _phase = 0;
  _hint->SetActive(on);
}

void DragHint::Dragged() {
  if (!showing()) return;
  Show(false);
  if (SettingsManager* s = SettingsManager::Instance()) s->MarkHintShown();
}

}  // namespace game
