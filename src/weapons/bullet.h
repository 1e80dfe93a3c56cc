// One projectile of the ship or of a turret: direction, damage and lives for bouncing.
// It never moves itself; the bullet controller moves every live bullet each frame.
#pragma once

#include "platform/platform.h"

namespace game {

class Bullet final : public eng::Component {
 public:
  eng::Transform* Transform = nullptr;  // its own transform, so movement needs no lookup
  float Horizontal = 0;
  float Vertical = 0;
  int Damage = 0;
  int Lifes = 0;
  bool QueuedForDestroy = false;  // set by the controller, which drops it from its list

  // Reflects off the obstacle centred at enemyPosition, or dies when no lives are left.
  void Bounce(eng::Vec2 enemyPosition);
  // Hides the bullet at once and queues it with the bullet controller.
  void Kill();
  // Turns the picture along the flight direction (straight up is no turn).
  void FaceDirection();

 private:
  bool DecreaseLifes();
};

// What a new bullet is given: its flight and its strength.
struct BulletShot {
  float vertical = 1, horizontal = 0;
  int damage = 0;
  int lifes = 1;
};

// A new bullet from `pref`, made at `from` and set `offsetX` to the side of it, facing its
// flight; null when the template holds no bullet. Every volley, the ship's and the turrets',
// makes its bullets here.
Bullet* SpawnBullet(eng::Engine& e, const eng::Template& pref, eng::Vec3 from, float offsetX, const BulletShot& shot);

}  // namespace game
