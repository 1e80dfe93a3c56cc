/*
 * Slides both star layers opposite to the ship, each measured from its place noted in Awake, so
 * the shifts never add up.
 */
#include "player/stars_movement.h"

namespace game {

void StarsMovement::Awake() {
  if (auto* f = _frontStars.get()) _frontStartPosition = f->position();
  if (auto* b = _backStars.get()) _backStartPosition = b->position();
  _camera = eng::Camera::main();
}

void StarsMovement::SetPlayerPosition(eng::Vec3 playerPos) {
  eng::Camera* cam = _camera.get();
  if (!cam) {
    _camera = eng::Camera::main();
    cam = _camera.get();
  }
  if (!cam) return;
  float v = cam->WorldToViewportPoint(playerPos).x;
  // Ship at viewport x 0.7: k is -0.2, and with _scale 1 the layers shift by -0.3 and -0.2.
  float k = 0.5f - v;
  if (auto* f = _frontStars.get()) f->SetPosition(_frontStartPosition + eng::Vec3{k * _scale * 1.5f, 0, 0});
  if (auto* b = _backStars.get()) b->SetPosition(_backStartPosition + eng::Vec3{k * _scale, 0, 0});
}

}  // namespace game
