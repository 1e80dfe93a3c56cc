// Straight, frame-rate-independent moves: direction x speed x frame time. No clamping; the
// walls take care of whatever leaves the view.
#pragma once

#include "platform/object.h"

namespace game {

class Bullet;
class Cube;

class Movement {
 public:
  static void Move(Bullet& bullet, float speed);
  static void MoveParticle(eng::Transform& particle, float speed);
  static void Move(Cube& cube, float speed);
  static void BossMove(eng::Transform& transform, float horizontal, float vertical, float speed);

 private:
  static void Step(eng::Transform& t, float x, float y, float speed);
};

}  // namespace game
