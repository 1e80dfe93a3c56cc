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

  // The distance a unit of speed covers this frame. A walk over many movers takes it once and
  // moves each by Advance: the same arithmetic as Step, in the same order.
  static float Distance(float speed);
  static void Advance(eng::Transform& t, float x, float y, float distance) {
    eng::Vec3 p = t.position();
    t.SetPosition({p.x + x * distance, p.y + y * distance, p.z + 0 * distance});
  }

 private:
  static void Step(eng::Transform& t, float x, float y, float speed);
};

}  // namespace game
