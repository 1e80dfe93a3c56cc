/*
 * Turns drag offsets into sideways moves of the ship. StartSwipe notes where the ship stood when
 * the drag began; OnSwiped eases the ship toward that place plus the offset, clamps the result and
 * passes it on to the stars. Update feeds the ship's position to the turrets separately, so they
 * keep catching up when no drag runs.
 */
#include "player/ship_movement.h"

#include <cmath>

#include "core/camera_controller.h"
#include "player/stars_movement.h"
#include "player/swipe_detection.h"
#include "player/turel_movement.h"

namespace game {

void ShipMovement::Awake() {
  _starsMovement = GetComponent<StarsMovement>();
  _turelMovement = GetComponent<TurelMovement>();
}

void ShipMovement::Start() {
  SwipeDetection::OnSwiped.Subscribe(*this, [this](float d) { OnSwiped(d); });
  SwipeDetection::OnSwipeStarted.Subscribe(*this, [this] { StartSwipe(); });
  SwipeDetection::OnSwipeFinished.Subscribe(*this, [this] { FinishSwipe(); });
  CameraController::OnChangeSize.Subscribe(*this, [this] { OnChangeCameraSize(); });
}

void ShipMovement::Update() {
  if (TurelMovement* t = _turelMovement.get()) t->Movement(transform().position());
}

void ShipMovement::AddEnemy(eng::Transform* enemy) { _enemyTransform = enemy; }

// The end of a contact with a cube that a newer one has already replaced must not clear the newer
// one.
void ShipMovement::RemoveEnemy(eng::Transform* enemy) {
  if (_enemyTransform.Raw() == enemy) _enemyTransform.Reset();
}

void ShipMovement::StartSwipe() { _startPosition = transform().position(); }

void ShipMovement::FinishSwipe() { _startPosition = {0, 0, 0}; }

void ShipMovement::OnSwiped(float direction) {
  eng::Vec3 c = transform().position();
  // At 1/60 s this is a third of the remaining way; from 0.05 s up it is 1, so a long frame lands
  // on the target and not beyond it.
  float t = eng::mathf::Clamp(20.f * eng::Time::deltaTime(), 0.f, 1.f);
  eng::Vec3 target{_startPosition.x + direction, c.y, _startPosition.z};
  eng::Vec3 p = c + (target - c) * t;

  float left = 0, right = 0;
  if (eng::Camera* cam = eng::Camera::main()) {
    left = cam->ViewportToWorldPoint({0, 0, 0}).x;
    right = cam->ViewportToWorldPoint({1, 0, 0}).x;
  }
  // With the view's edges at -3 and 3 the margin is 0.3, leaving -2.7 to 2.7.
  float margin = right * 0.1f;
  right -= margin;
  left += margin;

  if (eng::Transform* enemy = _enemyTransform.get()) {
    // The bound on the cube's side is the ship's own x: it cannot move toward the cube.
    float e = enemy->position().x;
    float s = c.x;
    // Cube at 1, ship at 2: left becomes 1 + 1 = 2.
    if (e < s)
      left = e + std::fabs(s - e);
    else
      right = e - std::fabs(s - e);
  }

  if (p.x < left)
    p.x = left;
  else if (p.x > right)
    p.x = right;

  transform().SetPosition(p);
  if (StarsMovement* stars = _starsMovement.get()) stars->SetPlayerPosition(p);
}

void ShipMovement::OnChangeCameraSize() {
  eng::Camera* cam = eng::Camera::main();
  if (!cam) return;
  eng::Vec3 p = transform().position();
  p.y = cam->ViewportToWorldPoint({0, 0.2f, 0}).y;
  transform().SetPosition(p);
}

}  // namespace game
