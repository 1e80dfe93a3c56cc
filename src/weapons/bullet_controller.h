// The ship's automatic gun: the fire timer, the live bullets, their movement and their
// deferred end. Stands still while no level is being played.
//
// A killed bullet leaves the live list at the next frame of play as before, but its object is
// not destroyed: it waits, hidden, to be fired again from the same template (a late level makes
// and loses hundreds of bullets a frame). To everything else it is gone as a destroyed one is:
// inactive, off the list, and its contacts end without a call.
#pragma once

#include <optional>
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

  // The live bullets in firing order (a destroyed one reads as null until the next frame of play).
  class Live {
   public:
    size_t size() const { return gun_->_live.size(); }
    bool empty() const { return gun_->_live.empty(); }
    Bullet* operator[](size_t i) const { return gun_->_parts[gun_->_live[i]].bullet; }
    Bullet* front() const { return (*this)[0]; }
    Bullet* back() const { return (*this)[size() - 1]; }
    struct Iter {
      const Live* live;
      size_t i;
      Bullet* operator*() const { return (*live)[i]; }
      Iter& operator++() { return ++i, *this; }
      bool operator!=(const Iter& o) const { return i != o.i; }
    };
    Iter begin() const { return {this, 0}; }
    Iter end() const { return {this, size()}; }

   private:
    friend class BulletController;
    explicit Live(const BulletController* gun) : gun_(gun) {}
    const BulletController* gun_;
  };
  Live bullets() const { return Live(this); }
  // The live bullets still flying (not killed this frame), from the slots alone. Between frames
  // that is every one on the screen: the gun's bullets are hidden only when killed, and a
  // destruction request made in a frame is carried out at its end.
  size_t flyingCount() const;
  // A dead bullet of that template to fire again, or null; and the next shot's serial.
  Bullet* TakeWaiting(const eng::Template& pref);
  // Counted over the process, not the scene: a reload starts a new controller, and one that
  // watches the shots (the simulation's bot) must still see the new ones as newer.
  static uint64_t NextSerial() { return ++_serial; }
  // A bullet of this controller took a new flight, or is destroyed.
  void Aim(Bullet& b);
  // A bullet of this controller in flight turns to its new flight (Horizontal, Vertical): the
  // direction, the turn and the contact step's box are kept here, the transform's turn is
  // written with its place. False for any other bullet: it is faced and aimed as a new flight.
  bool Turn(Bullet& b);
  void Lose(Bullet& b);
  // Where a bullet of this controller in flight is (its transform is written only when read: for
  // drawing, when it is killed and when it turns), or nothing for any other.
  std::optional<eng::Vec3> PlaceOf(const Bullet& b) const;
  std::optional<eng::Vec2> FlatPlaceOf(const Bullet& b) const;
  // The bullet whose collider this is, or null: this controller's own bullets are found by their
  // body, without visiting the object's components (contacts ask it of every bullet that meets
  // a wall or a cube).
  Bullet* BulletOf(const eng::BoxCollider& c) const;
  // Writes every flying bullet's place to its transform.
  void WriteTransforms();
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
  // Each bullet the controller has fired keeps a slot for its life (the objects are reused). The
  // move reads the slots' dense arrays in slot order and the contact step's places; it reaches
  // no object.
  enum State : uint8_t { Idle, Flying, Queued, Lost };  // Queued: killed, put away next frame of play
  struct Parts {
    eng::Transform* transform = nullptr;
    eng::BoxCollider* collider = nullptr;
    Bullet* bullet = nullptr;
  };
  bool Mine(const Bullet& b) const;
  void Move(uint32_t slot, eng::Vec2* places, float distance);
  void WriteTransform(uint32_t slot);

  std::vector<eng::Ref<eng::Transform>>* _turels = nullptr;  // the ship's own turret list
  eng::Ref<TurelMovement> _turelsOwner;                      // whose list it is
  eng::Ref<eng::Transform> _ship;
  float _timer = 0;
  float _currentSpawnRate = 0;
  float _currentTurelSpawnRate = 0;
  bool _isCanSpawnTurelBullet = false;
  bool _isSpawnTurelBullet = false;
  std::vector<State> _state;
  std::vector<eng::Vec2> _dir;      // the flight
  std::vector<float> _turn;         // the turn it faces, in degrees
  std::vector<uint8_t> _faced;      // its transform has that turn (else written with the place)
  std::vector<uint32_t> _body;      // the place in the contact step, or none (moved by its transform)
  std::vector<uint32_t> _slotOfBody;  // by body: the slot last given it (checked against _body)
  std::vector<Parts> _parts;
  std::vector<uint32_t> _live;  // slots of the live bullets, in firing order
  bool _lost = false;           // some slot's bullet was destroyed since the last move
  bool _moved = false;          // places changed since the transforms were last written
  std::vector<eng::Ref<Bullet>> _bulletForDestroy;
  eng::Ref<BulletSpawn> _bulletSpawn;
  eng::Ref<TurelBulletSpawn> _turelBulletSpawn;
  std::vector<eng::Ref<eng::Transform>> _noTurels;
  // Dead bullets by the template they came from (the ship's and the turrets').
  struct Waiting {
    const eng::Template* pref;
    std::vector<uint32_t> slots;
  };
  std::vector<Waiting> _waiting;
  std::string _line;  // the log lines, built without a new string each
  static inline uint64_t _serial = 0;
  void PutAway(Bullet& b);
};

}  // namespace game
