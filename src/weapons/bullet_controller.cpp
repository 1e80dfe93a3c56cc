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
  // The bullets already flying are moved in the same pass that drops the queued ones, so each
  // is reached once a frame; the volley then made moves its own new bullets. Moving before or
  // after the volley is the same: a volley reads the ship and the turrets, never a bullet.
  const float distance = Movement::Distance(_bulletSpeed);
  MoveBullets(distance);
  const size_t flying = _bullets.size();
  Timer();
  for (size_t i = flying; i < _bullets.size(); ++i)
    if (Bullet* b = _bullets[i].get()) Move(*b, *_bulletTransforms[i], distance);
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
  for (Bullet* b : spawn->SpawnEvent(ship->position())) AddFlying(b);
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
      eng::Log::Write(eng::LogLine(_line, "i => ", i));
      eng::Log::Write(eng::LogLine(_line, "_turels.Count => ", _turels->size()));
      AddFlying(b);
    }
  }
}

void BulletController::MoveBullets(float distance) {
  // One pass over the live list: a bullet stands in it once, so dropping every queued one (and,
  // when any is queued, every one destroyed elsewhere) is the same as removing each queued
  // entry in turn. Queued ones carry a mark, read where the bullet is reached to move it.
  const bool sweep = !_bulletForDestroy.empty();
  size_t kept = 0;
  // Bullets, their handles' generations and their transforms lie all over memory: each is
  // fetched some bullets ahead of its move.
  constexpr size_t kAhead = 16;
  for (size_t i = 0, n = _bullets.size(); i < n; ++i) {
    if (i + kAhead < n) {
      const eng::Ref<Bullet>& far = _bullets[i + kAhead];
      __builtin_prefetch(far.Raw());
      eng::detail::PrefetchSlot(far.RawSlot());
      __builtin_prefetch(_bulletTransforms[i + kAhead]);
    }
    Bullet* b = _bullets[i].get();
    if (sweep && (!b || b->QueuedForDestroy)) continue;
    if (b) Move(*b, *_bulletTransforms[i], distance);
    if (kept != i) {
      _bullets[kept] = _bullets[i];
      _bulletTransforms[kept] = _bulletTransforms[i];
    }
    ++kept;
  }
  _bullets.resize(kept);
  _bulletTransforms.resize(kept);
  if (!sweep) return;
  for (const eng::Ref<Bullet>& b : _bulletForDestroy)
    if (Bullet* bullet = b.get()) PutAway(*bullet);
  _bulletForDestroy.clear();
}

void BulletController::PutAway(Bullet& b) {
  // Queued twice (two contacts in one step): put away once.
  if (!b.QueuedForDestroy) return;
  b.QueuedForDestroy = false;
  eng::GameObject& obj = b.gameObject();
  if (!b.Pool || obj.IsDestroyRequested()) {
    engine().Destroy(obj);
    return;
  }
  obj.SetActive(false);
  engine().physics().Forget(obj);
  auto it = std::find_if(_waiting.begin(), _waiting.end(), [&](const Waiting& w) { return w.pref == b.Pool; });
  if (it == _waiting.end()) it = _waiting.insert(_waiting.end(), Waiting{b.Pool, {}});
  it->bullets.push_back(&b);
}

Bullet* BulletController::TakeWaiting(const eng::Template& pref) {
  for (Waiting& w : _waiting) {
    if (w.pref != &pref) continue;
    while (!w.bullets.empty()) {
      Bullet* b = w.bullets.back().get();
      w.bullets.pop_back();
      if (b && !b->gameObject().IsDestroyRequested()) return b;
    }
  }
  return nullptr;
}

size_t BulletController::waitingCount() const {
  size_t n = 0;
  for (const Waiting& w : _waiting) n += w.bullets.size();
  return n;
}

void BulletController::AddFlying(Bullet* b) {
  _bullets.push_back(b);
  // A bullet is given its transform when it is made, and keeps it.
  _bulletTransforms.push_back(!b ? nullptr : b->Transform ? b->Transform : &b->transform());
}

void BulletController::Move(Bullet& b, eng::Transform& t, float distance) {
  Movement::Advance(t, b.Horizontal, b.Vertical, distance);
}

}  // namespace game
