/*
 * Fires, turns and ends single bullets, while the gun holds the place of those in flight.
 * SpawnBullet takes a waiting bullet or makes a new one, then starts it through SetFlight. Bounce
 * spends a life and either reflects the bullet through SetFlight or ends it through Kill, which
 * queues it for the gun to put away.
 */
#include "weapons/bullet.h"

#include <cmath>

#include "weapons/bullet_controller.h"

namespace game {

Bullet* SpawnBullet(eng::Engine& e, const eng::Template& pref, eng::Vec3 from, float offsetX, const BulletShot& shot) {
  BulletController* controller = BulletController::Instance();
  Bullet* bullet = controller ? controller->TakeWaiting(pref) : nullptr;
  if (bullet) {
    eng::GameObject& obj = bullet->gameObject();
    obj.transform().SetPosition({from.x + offsetX, from.y, from.z});
    obj.SetActive(true);
  } else {
    eng::GameObject& obj = e.Instantiate(pref, from);
    obj.transform().SetPosition({from.x + offsetX, from.y, from.z});
    bullet = obj.GetComponent<Bullet>();
    if (!bullet) return nullptr;
    bullet->Transform = &obj.transform();
    bullet->Pool = &pref;
  }
  bullet->QueuedForDestroy = false;
  bullet->Serial = BulletController::NextSerial();
  bullet->Damage = shot.damage;
  bullet->Lifes = shot.lifes;
  // Comes after the position is set: a reused bullet is idle, so this ends in Aim, which makes the
  // contact step read its place again. A new bullet has no gun yet and is aimed in AddFlying.
  bullet->SetFlight(shot.horizontal, shot.vertical);
  return bullet;
}

Bullet* BulletOf(const eng::BoxCollider& c) {
  if (const BulletController* gun = BulletController::Instance()) return gun->BulletOf(c);
  return c.gameObject().GetComponent<Bullet>();
}

void Bullet::OnDestroy() {
  // Frees the slot's pointers, so the gun no longer reaches this object.
  if (BulletController* gun = Gun.get()) gun->Lose(*this);
}

eng::Vec3 Bullet::Position() const {
  if (const BulletController* gun = Gun.get())
    if (std::optional<eng::Vec3> p = gun->PlaceOf(*this)) return *p;
  return transform().position();
}

eng::Vec2 Bullet::Place() const {
  if (const BulletController* gun = Gun.get())
    if (std::optional<eng::Vec2> p = gun->FlatPlaceOf(*this)) return *p;
  return transform().position().xy();
}

void Bullet::SetFlight(float horizontal, float vertical) {
  Horizontal = horizontal;
  Vertical = vertical;
  BulletController* gun = Gun.get();
  // In flight the gun keeps the turn and writes it out with the place.
  if (gun && gun->Turn(*this)) return;
  FaceDirection();
  // Aim copies the turn from the transform, so FaceDirection must run first.
  if (gun) gun->Aim(*this);
}

void Bullet::Bounce(eng::Vec2 enemyPosition) {
  if (DecreaseLifes()) {
    Kill();
    return;
  }
  eng::Vec2 p = Place();
  float dx = std::fabs(p.x - enemyPosition.x);
  float dy = std::fabs(p.y - enemyPosition.y);
  // The axis with the larger gap is taken as the side hit: 1 across and 3 up flips Vertical. Equal
  // gaps send the bullet straight back.
  if (dx > dy) {
    SetFlight(-Horizontal, Vertical);
  } else if (dx < dy) {
    SetFlight(Horizontal, -Vertical);
  } else {
    SetFlight(-Horizontal, -Vertical);
  }
}

float Bullet::Facing(float horizontal, float vertical) {
  // The horizontal part goes first, so the angle is measured from straight up: flight (1, 0) gives
  // -90 degrees.
  return -std::atan2(horizontal, vertical) * 180.f / eng::mathf::Pi;
}

void Bullet::FaceDirection() {
  eng::Transform& t = Transform ? *Transform : transform();
  t.localRotation = Facing(Horizontal, Vertical);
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
