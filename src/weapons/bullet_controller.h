// The ship's automatic gun: the fire timer, the live bullets, their movement and their
// deferred end. Stands still while no level is being played.
//
// A killed bullet leaves the live list at the next frame of play as before, but its object is
// not destroyed: it waits, hidden, to be fired again from the same template (a late level makes
// and loses hundreds of bullets a frame). To everything else it is gone as a destroyed one is:
// inactive, off the list, and its contacts end without a call.
#pragma once

#include <string>
#include <vector>

#include "core/singleton.h"
#include "platform/engine.h"
#include "platform/render.h"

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
  // A dead bullet of that template to fire again, or null; and the next shot's serial.
  Bullet* TakeWaiting(const eng::Template& pref);
  // Counted over the process, not the scene: a reload starts a new controller, and one that
  // watches the shots (the simulation's bot) must still see the new ones as newer.
  static uint64_t NextSerial() { return ++_serial; }
  size_t waitingCount() const;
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
  // Dead bullets by the template they came from (the ship's and the turrets').
  struct Waiting {
    const eng::Template* pref;
    std::vector<eng::Ref<Bullet>> bullets;
  };
  std::vector<Waiting> _waiting;
  std::string _line;  // the log lines, built without a new string each
  static inline uint64_t _serial = 0;
  void PutAway(Bullet& b);
};

}  // namespace game
