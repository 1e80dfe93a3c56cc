/*
 * Trigger handlers that check whether a bullet or a cube has entered and ignore everything else.
 */
#include "playfield/wall_behaviours.h"

#include "enemies/cube.h"
#include "enemies/enemy_controller.h"
#include "weapons/bullet.h"

namespace game {

eng::Vec2 PointAcross(const eng::BoxCollider& wall, eng::Vec2 p) {
  eng::Rect r = wall.WorldBounds();
  eng::Vec2 c = r.Center();
  // The longer side tells which way the wall runs, a square counting as upright: an upright wall
  // centred on x = 5 and p = (4.8, 7) give (5, 7).
  return r.h >= r.w ? eng::Vec2{c.x, p.y} : eng::Vec2{p.x, c.y};
}

void CollisionDetectionForBulletWall::OnTriggerEnter(eng::BoxCollider& other) {
  if (Bullet* b = BulletOf(other)) b->Kill();
}

void CollisionDetectionForBounceWall::OnTriggerEnter(eng::BoxCollider& other) {
  Bullet* b = BulletOf(other);
  const auto* wall = GetComponent<eng::BoxCollider>();  // the contact came through it
  if (b && wall) b->Bounce(PointAcross(*wall, b->Place()));
}

void CollisionDetectionForCubeWall::Start() { _enemyController = EnemyController::Instance(); }

void CollisionDetectionForCubeWall::OnTriggerEnter(eng::BoxCollider& other) {
  // The cube is handed to the enemy controller instead of being destroyed here.
  if (Cube* cube = other.gameObject().GetComponent<Cube>())
    if (_enemyController) _enemyController->AddCubeForDestroy(*cube);
}

}  // namespace game
