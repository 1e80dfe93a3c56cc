// The small behaviours on the walls around the play field.
#pragma once

#include "platform/physics.h"

namespace game {

class EnemyController;

// Kill walls: a bullet that leaves the view dies.
class CollisionDetectionForBulletWall : public eng::Component {
 public:
  void OnTriggerEnter(eng::BoxCollider& other) override;
};

// Bounce walls: a bullet turns back into the view.
class CollisionDetectionForBounceWall : public eng::Component {
 public:
  void OnTriggerEnter(eng::BoxCollider& other) override;
};

// The enemy kill wall below the view: a cube that got past the ship is removed.
class CollisionDetectionForCubeWall : public eng::Component {
 public:
  void Start() override;
  void OnTriggerEnter(eng::BoxCollider& other) override;

 private:
  eng::Ref<EnemyController> _enemyController;
};

// Marks the boss walls; boss cubes look for it.
class CollisionDetectionForBossBounceWall final : public eng::Component {};

// The point of a wall's centre line straight across from p. Bounces are decided against this
// point rather than the wall's centre: a long wall is the same wall along its whole length, so a
// contact far from its middle (near a corner of the view) still turns the right direction.
eng::Vec2 PointAcross(const eng::BoxCollider& wall, eng::Vec2 p);

}  // namespace game
