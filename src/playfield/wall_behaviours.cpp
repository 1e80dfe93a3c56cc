#include "playfield/wall_behaviours.h"

#include "enemies/cube.h"
#include "enemies/enemy_controller.h"
#include "weapons/bullet.h"

namespace game {

void CollisionDetectionForBulletWall::OnTriggerEnter(eng::BoxCollider& other) {
  if (Bullet* b = other.gameObject().GetComponent<Bullet>()) b->Kill();
}

void CollisionDetectionForBounceWall::OnTriggerEnter(eng::BoxCollider& other) {
  if (Bullet* b = other.gameObject().GetComponent<Bullet>()) b->Bounce(transform().position().xy());
}

void CollisionDetectionForCubeWall::Start() { _enemyController = EnemyController::Instance(); }

void CollisionDetectionForCubeWall::OnTriggerEnter(eng::BoxCollider& other) {
  if (Cube* cube = other.gameObject().GetComponent<Cube>())
    if (_enemyController) _enemyController->AddCubeForDestroy(*cube);
}

}  // namespace game
