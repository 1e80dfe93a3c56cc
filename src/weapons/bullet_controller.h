// The ship's automatic gun: the fire timer, the live bullets, their movement and their
// deferred destruction. Stands still while no level is being played.
#pragma once

#include <vector>

#include "core/singleton.h"
#include "platform/platform.h"

namespace game {

class Bullet;
class BulletSpawn;
class TurelBulletSpawn;
class TurelMovement;

class BulletController : public Singleton<BulletController> {
 public:
  // Scene-set.
  float _baseSpawnRate = 0;  // seconds between volleys, despite the name
  float _baseDamage = 0;
  float _bulletSpeed = 0;

  // A volley left the ship (for sound; the turrets' volleys are not announced).
  static inline eng::Event<> OnShot;

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  void AddBulletForDestroy(Bullet& bullet);
  // rate is the permanent fire-rate level.
  void SetSpawnRate(float rate);
  void SetDamage(float damage);
  void SetSpeed(float speed);

  const std::vector<eng::Ref<Bullet>>& bullets() const { return _bullets; }
  size_t pendingDestroyCount() const { return _bulletForDestroy.size(); }
  float timer() const { return _timer; }
  float currentSpawnRate() const { return _currentSpawnRate; }
  float currentTurelSpawnRate() const { return _currentTurelSpawnRate; }
  float baseSpawnRate() const { return _baseSpawnRate; }
  float baseDamage() const { return _baseDamage; }

 private:
  void UpgradeSpawnRateBullet(int grade);
  void UseTurrel(bool value);
  void Timer();
  void SpawnBullet();
  void SpawnTurelBullet();
  // Drops the queued bullets and moves the rest by `distance`.
  void MoveBullets(float distance);
  void AddFlying(Bullet* b);
  static void Move(Bullet& b, eng::Transform& t, float distance);

  std::vector<eng::Ref<eng::Transform>>* _turels = nullptr;  // the ship's own turret list
  eng::Ref<TurelMovement> _turelsOwner;                      // whose list it is
  eng::Ref<eng::Transform> _ship;
  float _timer = 0;
  float _currentSpawnRate = 0;
  float _currentTurelSpawnRate = 0;
  bool _isCanSpawnTurelBullet = false;
  bool _isSpawnTurelBullet = false;
  std::vector<eng::Ref<Bullet>> _bullets;
  std::vector<eng::Transform*> _bulletTransforms;  // beside _bullets: each one's transform
  std::vector<eng::Ref<Bullet>> _bulletForDestroy;
  eng::Ref<BulletSpawn> _bulletSpawn;
  eng::Ref<TurelBulletSpawn> _turelBulletSpawn;
  std::vector<eng::Ref<eng::Transform>> _noTurels;
};

}  // namespace game
