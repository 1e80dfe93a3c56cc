#include "weapons/bullet.h"

#include <cmath>

#include "weapons/bullet_controller.h"

namespace game {

void Bullet::Bounce(eng::Vec2 enemyPosition) {
  if (DecreaseLifes()) {
    Kill();
    return;
  }
  eng::Vec3 p = transform().position();
  float dx = std::fabs(p.x - enemyPosition.x);
  float dy = std::fabs(p.y - enemyPosition.y);
  if (dx > dy) {
    Horizontal = -Horizontal;
  } else if (dx < dy) {
    Vertical = -Vertical;
  } else {
    Horizontal = -Horizontal;
    Vertical = -Vertical;
  }
  FaceDirection();
}

void Bullet::FaceDirection() {
  eng::Transform& t = Transform ? *Transform : transform();
  t.localRotation = -std::atan2(Horizontal, Vertical) * 180.f / eng::mathf::Pi;
}

bool Bullet::DecreaseLifes() {
  Lifes -= 1;
  return Lifes < 1;
}

void Bullet::Kill() {
  gameObject().SetActive(false);
  if (auto* controller = BulletController::Instance()) controller->AddBulletForDestroy(*this);
}

}  // namespace game
