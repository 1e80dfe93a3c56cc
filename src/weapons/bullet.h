// One projectile of the ship or of a turret: direction, damage and lives for bouncing.
// It never moves itself; the bullet controller moves every live bullet each frame, from its own
// dense copy of the flight: a new flight goes through SetFlight, which tells the controller.
#pragma once

#include <cstdint>

#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/render.h"

namespace game {

class BulletController;

class Bullet final : public eng::Component {
 public:
  static constexpr uint32_t kNoSlot = UINT32_MAX;
  eng::Transform* Transform = nullptr;  // its own transform, so movement needs no lookup
  float Horizontal = 0;
  float Vertical = 0;
  int Damage = 0;
  int Lifes = 0;
  bool QueuedForDestroy = false;  // set by the controller, which drops it from its list
  // Shot order over the run, newer shots higher: a reused bullet's object keeps its creation
  // order, so what was fired since a moment is told by this.
  uint64_t Serial = 0;
  const eng::Template* Pool = nullptr;  // the template it was made from, to be fired again from
  // Its place in the controller that moves it (which keeps it for its life), if one does.
  eng::Ref<BulletController> Gun;
  uint32_t Slot = kNoSlot;

  void OnDestroy() override;
  // Where it is: in flight, the controller keeps its place and writes its transform only when
  // something draws it, so the game reads this rather than the transform.
  eng::Vec3 Position() const;
  // The same, across the field only (in flight it reads nothing of the object).
  eng::Vec2 Place() const;
  // Flies this way from now on, facing it.
  void SetFlight(float horizontal, float vertical);
  // Reflects off the obstacle centred at enemyPosition, or dies when no lives are left.
  void Bounce(eng::Vec2 enemyPosition);
  // Hides the bullet at once and queues it with the bullet controller.
  void Kill();
  // Turns the picture along the flight direction (straight up is no turn).
  void FaceDirection();
  // That turn, in degrees.
  static float Facing(float horizontal, float vertical);

 private:
  bool DecreaseLifes();
};

// What a new bullet is given: its flight and its strength.
struct BulletShot {
  float vertical = 1, horizontal = 0;
  int damage = 0;
  int lifes = 1;
};

// A bullet from `pref` at `from`, set `offsetX` to the side of it, facing its flight; null when
// the template holds no bullet. Every volley, the ship's and the turrets', makes its bullets
// here: a bullet of that template that has died is fired again (the bullet controller keeps
// them), a new object is made only when none is waiting.
Bullet* SpawnBullet(eng::Engine& e, const eng::Template& pref, eng::Vec3 from, float offsetX, const BulletShot& shot);

// The bullet of that collider's object, or null (the gun's own are found without a walk).
Bullet* BulletOf(const eng::BoxCollider& c);

}  // namespace game
