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
  const size_t flying = _live.size();
  Timer();
  eng::Vec2* places = engine().physics().places();
  for (size_t i = flying; i < _live.size(); ++i) Move(_slots[_live[i]], places, distance);
}

void BulletController::AddBulletForDestroy(Bullet& bullet) {
  bullet.QueuedForDestroy = true;
  if (bullet.Slot < _slots.size() && _slots[bullet.Slot].bullet == &bullet) _slots[bullet.Slot].queued = true;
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
  size_t before = _live.size();
  for (Bullet* b : spawn->SpawnEvent(ship->position())) AddFlying(b);
  if (_live.size() > before) OnShot.Raise();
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
  // One pass over the live list: a bullet stands in it once, so dropping every queued one (and
  // every destroyed one) is the same as removing each queued entry in turn. Queued ones carry a
  // mark in their slot, read where the bullet is reached to move it.
  const bool sweep = !_bulletForDestroy.empty() || _lost;
  _lost = false;
  eng::Vec2* places = engine().physics().places();
  size_t kept = 0;
  // Slots are reached in firing order, which is not the slots' order; transforms lie all over
  // memory and are written: each is fetched some bullets ahead.
  constexpr size_t kAhead = 8;
  for (size_t i = 0, n = _live.size(); i < n; ++i) {
    if (i + 2 * kAhead < n) __builtin_prefetch(&_slots[_live[i + 2 * kAhead]]);
    if (i + kAhead < n) {
      const Slot& far = _slots[_live[i + kAhead]];
      __builtin_prefetch(far.transform, 1);
      if (far.body != eng::Physics::kNoBody) __builtin_prefetch(&places[far.body], 1);
    }
    const uint32_t at = _live[i];
    Slot& s = _slots[at];
    if (sweep && (s.lost || s.queued)) continue;
    Move(s, places, distance);
    _live[kept++] = at;
  }
  _live.resize(kept);
  if (_bulletForDestroy.empty()) return;
  for (const eng::Ref<Bullet>& b : _bulletForDestroy)
    if (Bullet* bullet = b.get()) PutAway(*bullet);
  _bulletForDestroy.clear();
}

void BulletController::PutAway(Bullet& b) {
  // Queued twice (two contacts in one step): put away once.
  if (!b.QueuedForDestroy) return;
  b.QueuedForDestroy = false;
  Slot* slot = b.Slot < _slots.size() && _slots[b.Slot].bullet == &b ? &_slots[b.Slot] : nullptr;
  if (slot) slot->queued = false;
  eng::GameObject& obj = b.gameObject();
  if (!b.Pool || !slot || obj.IsDestroyRequested()) {
    engine().Destroy(obj);
    return;
  }
  obj.SetActive(false);
  engine().physics().Forget(obj);
  auto it = std::find_if(_waiting.begin(), _waiting.end(), [&](const Waiting& w) { return w.pref == b.Pool; });
  if (it == _waiting.end()) it = _waiting.insert(_waiting.end(), Waiting{b.Pool, {}});
  it->slots.push_back(b.Slot);
}

Bullet* BulletController::TakeWaiting(const eng::Template& pref) {
  for (Waiting& w : _waiting) {
    if (w.pref != &pref) continue;
    while (!w.slots.empty()) {
      const Slot& s = _slots[w.slots.back()];
      w.slots.pop_back();
      if (!s.lost && !s.bullet->gameObject().IsDestroyRequested()) return s.bullet;
    }
  }
  return nullptr;
}

size_t BulletController::flyingCount() const {
  size_t n = 0;
  for (uint32_t at : _live) n += !_slots[at].queued && !_slots[at].lost;
  return n;
}

size_t BulletController::waitingCount() const {
  size_t n = 0;
  for (const Waiting& w : _waiting) n += w.slots.size();
  return n;
}

void BulletController::AddFlying(Bullet* b) {
  if (!b) return;
  if (b->Slot == Bullet::kNoSlot || b->Gun.get() != this) {
    // First fired: it keeps this slot for its life.
    b->Gun = this;
    b->Slot = static_cast<uint32_t>(_slots.size());
    Slot& s = _slots.emplace_back();
    s.bullet = b;
    s.transform = b->Transform ? b->Transform : &b->transform();
    s.collider = b->GetComponent<eng::BoxCollider>();
    Aim(*b);
  }
  _live.push_back(b->Slot);
}

void BulletController::Aim(Bullet& b) {
  if (b.Slot >= _slots.size() || _slots[b.Slot].bullet != &b) return;
  Slot& s = _slots[b.Slot];
  s.dir = {b.Horizontal, b.Vertical};
  // A new flight comes with a new place or a new turn: the contact step reads both again.
  s.body = s.collider ? engine().physics().Track(*s.collider) : eng::Physics::kNoBody;
}

void BulletController::Lose(Bullet& b) {
  if (b.Slot >= _slots.size() || _slots[b.Slot].bullet != &b) return;
  Slot& s = _slots[b.Slot];
  s.lost = true;
  s.bullet = nullptr;
  s.transform = nullptr;
  s.collider = nullptr;
  s.body = eng::Physics::kNoBody;
  _lost = true;
}

void BulletController::Move(Slot& s, eng::Vec2* places, float distance) {
  if (s.lost) return;
  if (s.body == eng::Physics::kNoBody) {
    Movement::Advance(*s.transform, s.dir.x, s.dir.y, distance);
    return;
  }
  // Movement::Advance's arithmetic, on the body's place; the transform follows.
  eng::Vec2& p = places[s.body];
  p = {p.x + s.dir.x * distance, p.y + s.dir.y * distance};
  eng::Vec3& t = s.transform->localPosition;
  t = {p.x, p.y, t.z + 0 * distance};
}

}  // namespace game
