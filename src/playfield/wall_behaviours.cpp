#include "playfield/wall_behaviours.h"

#include "enemies/cube.h"
#include "enemies/enemy_controller.h"
#if __has_include("weapons/bullet.h")
#include "weapons/bullet.h"
#define CUBEFALL_HAVE_BULLET 1
#endif

namespace game {

void CollisionDetectionForBulletWall::OnTriggerEnter(eng::BoxCollider& other) {
#ifdef CUBEFALL_HAVE_BULLET
  if (Bullet* b = other.gameObject().GetComponent<Bullet>()) b->Kill();
#else
  (void)other;
#endif
}

void CollisionDetectionForBounceWall::OnTriggerEnter(eng::BoxCollider& other) {
#ifdef CUBEFALL_HAVE_BULLET
  if (Bullet* b = other.gameObject().GetComponent<Bullet>()) b->Bounce(transform().position().xy());
#else
  (void)other;
#endif
}

void CollisionDetectionForCubeWall::Start() { _enemyController = EnemyController::Instance(); }

void CollisionDetectionForCubeWall::OnTriggerEnter(eng::BoxCollider& other) {
  if (Cube* cube = other.gameObject().GetComponent<Cube>())
    if (_enemyController) _enemyController->AddCubeForDestroy(*cube);
}

}  // namespace game
