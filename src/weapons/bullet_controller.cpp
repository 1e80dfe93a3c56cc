#include "weapons/bullet_controller.h"

#include <algorithm>
#include <cmath>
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
  engine().drawing.Subscribe(*this, [this] { WriteTransforms(); });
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
  for (size_t i = flying; i < _live.size(); ++i) Move(_live[i], places, distance);
}

void BulletController::AddBulletForDestroy(Bullet& bullet) {
  bullet.QueuedForDestroy = true;
  if (Mine(bullet) && _state[bullet.Slot] == Flying) {
    WriteTransform(bullet.Slot);  // hidden where it died
    _state[bullet.Slot] = Queued;
  }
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
  // Every flying bullet moves, in slot order: the slots' arrays are read straight through, and
  // bodies are made in the same order as slots, so their places nearly are too. Queued and
  // destroyed ones stand still and leave the live list, which is otherwise kept as it is: a
  // bullet stands in it once, so that is the same as removing each queued entry in turn.
  eng::Vec2* places = engine().physics().places();
  const State* state = _state.data();
  const eng::Vec2* dir = _dir.data();
  const uint32_t* bodies = _body.data();
  _moved = true;
  for (uint32_t at = 0, n = static_cast<uint32_t>(_state.size()); at < n; ++at) {
    if (state[at] != Flying) continue;
    const uint32_t body = bodies[at];
    if (body == eng::Physics::kNoBody) {
      Move(at, places, distance);
      continue;
    }
    // Move's arithmetic, in the loop.
    eng::Vec2& p = places[body];
    p = {p.x + dir[at].x * distance, p.y + dir[at].y * distance};
  }
  const bool sweep = !_bulletForDestroy.empty() || _lost;
  _lost = false;
  if (!sweep) return;
  size_t kept = 0;
  for (uint32_t at : _live)
    if (state[at] == Flying) _live[kept++] = at;
  _live.resize(kept);
  for (const eng::Ref<Bullet>& b : _bulletForDestroy)
    if (Bullet* bullet = b.get()) PutAway(*bullet);
  _bulletForDestroy.clear();
}

void BulletController::PutAway(Bullet& b) {
  // Queued twice (two contacts in one step): put away once.
  if (!b.QueuedForDestroy) return;
  b.QueuedForDestroy = false;
  const bool mine = Mine(b);
  if (mine) _state[b.Slot] = Idle;
  eng::GameObject& obj = b.gameObject();
  if (!b.Pool || !mine || obj.IsDestroyRequested()) {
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
      const uint32_t at = w.slots.back();
      w.slots.pop_back();
      if (_state[at] == Idle && !_parts[at].bullet->gameObject().IsDestroyRequested()) return _parts[at].bullet;
    }
  }
  return nullptr;
}

size_t BulletController::flyingCount() const {
  size_t n = 0;
  for (uint32_t at : _live) n += _state[at] == Flying;
  return n;
}

size_t BulletController::waitingCount() const {
  size_t n = 0;
  for (const Waiting& w : _waiting) n += w.slots.size();
  return n;
}

bool BulletController::Mine(const Bullet& b) const { return b.Slot < _parts.size() && _parts[b.Slot].bullet == &b; }

void BulletController::AddFlying(Bullet* b) {
  if (!b) return;
  if (!Mine(*b)) {
    // First fired: it keeps this slot for its life.
    b->Gun = this;
    b->Slot = static_cast<uint32_t>(_parts.size());
    _parts.push_back({b->Transform ? b->Transform : &b->transform(), b->GetComponent<eng::BoxCollider>(), b});
    _state.push_back(Idle);
    _dir.emplace_back();
    _turn.push_back(0);
    _faced.push_back(1);
    _body.push_back(eng::Physics::kNoBody);
    Aim(*b);
  }
  _state[b->Slot] = Flying;
  _live.push_back(b->Slot);
}

void BulletController::Aim(Bullet& b) {
  if (!Mine(b)) return;
  const uint32_t at = b.Slot;
  // Faced just now (FaceDirection).
  _turn[at] = _parts[at].transform->localRotation;
  _faced[at] = 1;
  // A turn in flight: the place is written out first, so the contact step takes it up again.
  if (_state[at] == Flying || _state[at] == Queued) WriteTransform(at);
  _dir[at] = {b.Horizontal, b.Vertical};
  // A new flight comes with a new place or a new turn: the contact step reads both again.
  eng::BoxCollider* collider = _parts[at].collider;
  const uint32_t body = collider ? engine().physics().Track(*collider) : eng::Physics::kNoBody;
  _body[at] = body;
  if (body == eng::Physics::kNoBody) return;
  if (body >= _slotOfBody.size()) _slotOfBody.resize(body + 1, Bullet::kNoSlot);
  _slotOfBody[body] = at;
}

bool BulletController::Turn(Bullet& b) {
  if (!Mine(b)) return false;
  const uint32_t at = b.Slot;
  const uint32_t body = _body[at];
  if (_state[at] != Flying || body == eng::Physics::kNoBody) return false;
  const float turn = Bullet::Facing(b.Horizontal, b.Vertical);
  if (!std::isfinite(turn)) return false;  // the contact step reads such a one from its transform
  engine().physics().Turn(body, _turn[at], turn);
  _turn[at] = turn;
  _faced[at] = 0;
  _dir[at] = {b.Horizontal, b.Vertical};
  _moved = true;  // for the next picture
  return true;
}

Bullet* BulletController::BulletOf(const eng::BoxCollider& c) const {
  // A body freed and given to another collider still names its old slot here: the slot's own
  // collider and body tell.
  const uint32_t body = engine().physics().BodyOf(c);
  if (body < _slotOfBody.size()) {
    const uint32_t at = _slotOfBody[body];
    if (at < _parts.size() && _parts[at].collider == &c && _body[at] == body) return _parts[at].bullet;
  }
  return c.gameObject().GetComponent<Bullet>();
}

void BulletController::Lose(Bullet& b) {
  if (!Mine(b)) return;
  const uint32_t at = b.Slot;
  _state[at] = Lost;
  _parts[at] = {};
  _body[at] = eng::Physics::kNoBody;
  _lost = true;
}

void BulletController::Move(uint32_t at, eng::Vec2* places, float distance) {
  const eng::Vec2 d = _dir[at];
  const uint32_t body = _body[at];
  if (body == eng::Physics::kNoBody) {
    Movement::Advance(*_parts[at].transform, d.x, d.y, distance);
    return;
  }
  // Movement::Advance's arithmetic, on the body's place.
  eng::Vec2& p = places[body];
  p = {p.x + d.x * distance, p.y + d.y * distance};
}

void BulletController::WriteTransform(uint32_t at) {
  const uint32_t body = _body[at];
  if (body == eng::Physics::kNoBody) return;
  const eng::Vec2 p = engine().physics().places()[body];
  eng::Transform& tr = *_parts[at].transform;
  eng::Vec3& t = tr.localPosition;
  // z as every move left it (adding no distance turns a -0 into 0).
  t = {p.x, p.y, t.z + 0.f};
  if (!_faced[at]) tr.localRotation = _turn[at], _faced[at] = 1;
}

void BulletController::WriteTransforms() {
  // Once per move: a picture drawn again before the next frame of play finds them written.
  if (!_moved) return;
  _moved = false;
  // In slot order, so the slots' arrays are read straight through; the transforms lie all over
  // memory and are fetched for writing some bullets ahead.
  constexpr uint32_t kAhead = 8;
  const eng::Vec2* places = engine().physics().places();
  for (uint32_t at = 0, n = static_cast<uint32_t>(_state.size()); at < n; ++at) {
    if (at + kAhead < n && _state[at + kAhead] == Flying && _body[at + kAhead] != eng::Physics::kNoBody)
      __builtin_prefetch(&_parts[at + kAhead].transform->localPosition, 1);
    if (_state[at] != Flying || _body[at] == eng::Physics::kNoBody) continue;
    const eng::Vec2 p = places[_body[at]];
    eng::Transform& tr = *_parts[at].transform;
    eng::Vec3& t = tr.localPosition;
    t = {p.x, p.y, t.z + 0.f};
    if (!_faced[at]) tr.localRotation = _turn[at], _faced[at] = 1;
  }
}

std::optional<eng::Vec2> BulletController::FlatPlaceOf(const Bullet& b) const {
  if (!Mine(b) || (_state[b.Slot] != Flying && _state[b.Slot] != Queued) || _body[b.Slot] == eng::Physics::kNoBody)
    return std::nullopt;
  return engine().physics().places()[_body[b.Slot]];
}

std::optional<eng::Vec3> BulletController::PlaceOf(const Bullet& b) const {
  const std::optional<eng::Vec2> p = FlatPlaceOf(b);
  if (!p) return std::nullopt;
  return eng::Vec3{p->x, p->y, _parts[b.Slot].transform->localPosition.z + 0.f};
}

}  // namespace game
