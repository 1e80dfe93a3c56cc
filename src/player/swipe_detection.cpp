/*
 * Polls the input in LateUpdate and raises the static drag events from it. StartSwipe keeps the
 * world point of the press, CheckSwipe reports the offset from that point, and ResetSwipe ends the
 * drag. _isSwiping ties them together: offsets and the finish are raised only after a start.
 */
#include "player/swipe_detection.h"

#include "core/game_state_controller.h"

namespace game {

void SwipeDetection::Start() {
  _camera = eng::Camera::main();
  _isMobile = eng::Input::isMobilePlatform();
}

void SwipeDetection::LateUpdate() {
  if (!GameStateController::IsGame()) {
    if (_isSwiping) ResetSwipe();
    return;
  }
  if (_isMobile) {
    if (eng::Input::touchCount() < 1) return;
    const eng::Touch& touch = eng::Input::GetTouch(0);
    switch (touch.phase) {
      case eng::TouchPhase::Began: StartSwipe(touch.position); break;
      case eng::TouchPhase::Moved:
      case eng::TouchPhase::Stationary:
        if (_isSwiping) CheckSwipe(touch.position);
        break;
      case eng::TouchPhase::Ended:
      case eng::TouchPhase::Canceled:
        if (_isSwiping) ResetSwipe();
        break;
    }
    return;
  }
  // The frame of the press only starts the drag; offsets come from later frames with the button
  // held.
  if (eng::Input::GetMouseButtonDown(0))
    StartSwipe(eng::Input::mousePosition());
  else if (eng::Input::GetMouseButton(0)) {
    if (_isSwiping) CheckSwipe(eng::Input::mousePosition());
  } else if (eng::Input::GetMouseButtonUp(0) && _isSwiping) {
    ResetSwipe();
  }
}

// The events are static and outlive this component, so its end empties them for every subscriber.
void SwipeDetection::OnDestroy() { ResetEvents(); }

void SwipeDetection::StartSwipe(eng::Vec2 tapPosition) {
  if (eng::Camera* cam = _camera.get()) {
    eng::Vec3 world = cam->ScreenToWorldPoint({tapPosition.x, tapPosition.y, 0});
    _startTapPosition = {world.x, world.y};
  }
  _isSwiping = true;
  OnSwipeStarted.Raise();
}

void SwipeDetection::CheckSwipe(eng::Vec2 tapPosition) {
  eng::Camera* cam = _camera.get();
  if (!cam) return;
  eng::Vec3 world = cam->ScreenToWorldPoint({tapPosition.x, tapPosition.y, 0});
  // The whole offset, not the change since the last frame: pressed at world x 1 and now at 1.5
  // raises 0.5.
  OnSwiped.Raise(world.x - _startTapPosition.x);
}

void SwipeDetection::ResetSwipe() {
  _startTapPosition = {0, 0};
  _isSwiping = false;
  OnSwipeFinished.Raise();
}

void SwipeDetection::ResetEvents() {
  OnSwipeFinished.Clear();
  OnSwipeStarted.Clear();
  OnSwiped.Clear();
}

}  // namespace game
