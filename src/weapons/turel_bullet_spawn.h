// What one turret fires in one turret volley: a straight shot from the first turret grade,
// and a widening fan with each further grade.
#pragma once

#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/render.h"

namespace game {

class Bullet;

class TurelBulletSpawn : public eng::Component {
 public:
  // Scene-set.
  float _baseAngle = 0;
  float _baseDamage = 0;
  eng::Template _turelBulletPref;

  void Awake() override;

  // The bullets of one turret's volley; the list is kept from volley to volley.
  const std::vector<Bullet*>& SpawnEvent(eng::Vec3 spawnPosition);
  void SetBaseDamage(float baseDamage);
  void CalculationDirectionsForSideBullet(int grade);

  const std::vector<eng::Vec2>& directions() const { return _directions; }
  int currentDamage() const { return _currentDamage; }

 private:
  void CalculationDamageBullet(int grade);
  const std::vector<Bullet*>& SpawnSideBullet(eng::Vec3 spawnPosition);

  std::vector<Bullet*> _volley;
  std::string _line;  // the log lines, built without a new string each
  std::vector<eng::Vec2> _directions;
  int _currentDamage = 0;
};

}  // namespace game
