// What one ship volley looks like: front bullets, side fans and their damage, rebuilt only
// when an in-level grade changes.
#pragma once

#include <vector>

#include "platform/engine.h"
#include "platform/render.h"

namespace game {

class Bullet;

class BulletSpawn : public eng::Component {
 public:
  // Scene-set.
  float _baseAngle = 0;
  float _baseStep = 0;
  float _baseDamage = 0;
  eng::Template _bulletPref;

  void Awake() override;

  // The bullets of one volley at the ship's position: front bullets, then side bullets. The list
  // is this component's own, kept from volley to volley, and holds only the latest volley.
  const std::vector<Bullet*>& SpawnEvent(eng::Vec3 spawnPosition);
  void SetBaseDamage(float baseDamage);
  void CalculationDirectionsForSideBullet(int grade);
  void CalculationPositionsForFrontBullet(int grade);

  const std::vector<eng::Vec2>& directions() const { return _directions; }
  const std::vector<float>& positions() const { return _positions; }
  int currentDamage() const { return _currentDamage; }

  // Damage of a bullet at a damage grade: the base plus the ceiling of half the base per grade,
  // truncated to an integer (held at the int range).
  static int DamageForGrade(float baseDamage, int grade);

 private:
  void CalculationDamageBullet(int grade);
  void SpawnFrontBullet(eng::Vec3 spawnPosition);
  void SpawnSideBullet(eng::Vec3 spawnPosition);

  std::vector<Bullet*> _volley;
  std::vector<eng::Vec2> _directions;
  std::vector<float> _positions;
  int _currentDamage = 0;
};

}  // namespace game
