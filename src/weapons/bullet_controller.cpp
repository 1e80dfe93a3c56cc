#include "weapons/bullet_controller.h"

#include <algorithm>
#include <string>

#include "core/game_state_controller.h"
#include "player/ship_movement.h"
#include "player/turel_movement.h"
#include "playfield/movement.h"
#include "upgrades/grades_in_game.h"
#include "weapons/bullet.h"
#include "weapons/bullet_spawn.h"
#include "weapons/turel_bullet_spawn.h"

namespace game {

void BulletController::Awake() {
  if (auto* ship = engine().FindObjectOfType<ShipMovement>()) {
    _ship = &ship->transform();
    if (auto* turels = ship->GetComponent<TurelMovement>()) {
      _turels = &turels->GetTurels();
      _turelsOwner = turels;
    }
  }
  _turelBulletSpawn = GetComponent<TurelBulletSpawn>();
  _bulletSpawn = GetComponent<BulletSpawn>();
  if (!_turels) _turels = &_noTurels;
  _timer = _currentSpawnRate = _baseSpawnRate;
  GradesInGame::OnUpgradeSpawnRateBullet.Subscribe(*this, [this](int g) { UpgradeSpawnRateBullet(g); });
  GradesInGame::OnUseTurel.Subscribe(*this, [this](bool v) { UseTurrel(v); });
}

void BulletController::Update() {
  if (!GameStateController::IsGame()) return;
  DestroyBullet();
  Timer();
  for (size_t i = 0; i < _bullets.size(); ++i)
    if (Bullet* b = _bullets[i].get()) Movement::Move(*b, _bulletSpeed);
}

void BulletController::AddBulletForDestroy(Bullet& bullet) {
  bullet.QueuedForDestroy = true;
  _bulletForDestroy.push_back(&bullet);
}

void BulletController::SetSpawnRate(float rate) {
  _baseSpawnRate = 1.f / (rate + 1.f);
  _currentSpawnRate = _baseSpawnRate;
  _currentTurelSpawnRate = _currentSpawnRate * 0.5f;
}

void BulletController::SetDamage(float damage) {
  _baseDamage = damage;
  if (auto* s = _bulletSpawn.get()) s->SetBaseDamage(damage);
  if (auto* s = _turelBulletSpawn.get()) s->SetBaseDamage(_baseDamage);
}

void BulletController::SetSpeed(float speed) { _bulletSpeed = speed; }

void BulletController::UpgradeSpawnRateBullet(int grade) {
  float factor = static_cast<float>(grade) * -0.1f;
  _currentSpawnRate = _baseSpawnRate + factor * _baseSpawnRate;
  _currentTurelSpawnRate = _currentSpawnRate * 0.5f;
}

void BulletController::OnDestroy() { OnShot.Clear(); }

void BulletController::UseTurrel(bool value) { _isCanSpawnTurelBullet = value; }

void BulletController::Timer() {
  _timer -= eng::Time::deltaTime();
  if (_timer <= 0) {
    // Added, not assigned: a late volley shortens the next wait. One volley per frame at most.
    _timer += _currentSpawnRate;
    SpawnBullet();
    SpawnTurelBullet();
    _isSpawnTurelBullet = false;
  } else if (!_isSpawnTurelBullet && _isCanSpawnTurelBullet && _timer <= _currentTurelSpawnRate) {
    SpawnTurelBullet();
    _isSpawnTurelBullet = true;
  }
}

void BulletController::SpawnBullet() {
  if (!GameStateController::IsGame()) return;
  BulletSpawn* spawn = _bulletSpawn.get();
  eng::Transform* ship = _ship.get();
  if (!spawn || !ship) return;
  size_t before = _bullets.size();
  for (Bullet* b : spawn->SpawnEvent(ship->position())) _bullets.push_back(b);
  if (_bullets.size() > before) OnShot.Raise();
}

void BulletController::SpawnTurelBullet() {
  if (!GameStateController::IsGame()) return;
  TurelBulletSpawn* spawn = _turelBulletSpawn.get();
  if (!spawn || !_turelsOwner) return;
  for (size_t i = 0; i < _turels->size(); ++i) {
    eng::Transform* point = (*_turels)[i].get();
    if (!point) continue;
    for (Bullet* b : spawn->SpawnEvent(point->position())) {
      eng::Log::Write("i => " + std::to_string(i));
      eng::Log::Write("_turels.Count => " + std::to_string(_turels->size()));
      _bullets.push_back(b);
    }
  }
}

void BulletController::DestroyBullet() {
  if (_bulletForDestroy.empty()) return;
  // One pass over the live list: a bullet stands in it once, so dropping every queued one (and
  // every one destroyed elsewhere) is the same as removing each queued entry in turn, without
  // a walk of the whole list per queued bullet. Queued ones carry a mark, so the pass looks
  // nothing up.
  std::erase_if(_bullets, [](const eng::Ref<Bullet>& b) {
    const Bullet* bullet = b.get();
    return !bullet || bullet->QueuedForDestroy;
  });
  for (const eng::Ref<Bullet>& b : _bulletForDestroy)
    if (Bullet* bullet = b.get()) engine().Destroy(bullet->gameObject());
  _bulletForDestroy.clear();
}

}  // namespace game
