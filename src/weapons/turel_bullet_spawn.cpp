/*
 * Keeps a turret's damage and fan up to date from grade events, and fires one bullet per stored
 * direction when asked. The damage formula is shared with BulletSpawn, so one damage grade scales
 * both alike. Until a side grade above 0 arrives the direction list is empty and a volley holds no
 * bullets.
 */
#include "weapons/turel_bullet_spawn.h"

#include <string>

#include "upgrades/grades_in_game.h"
#include "weapons/bullet.h"
#include "weapons/bullet_spawn.h"
#include "weapons/direction_calculation.h"

namespace game {

void TurelBulletSpawn::Awake() {
  GradesInGame::OnUpgradeDamageBullet.Subscribe(*this, [this](int g) { CalculationDamageBullet(g); });
  GradesInGame::OnUpgradeTurelSideBullet.Subscribe(*this, [this](int g) { CalculationDirectionsForSideBullet(g); });
}

const std::vector<Bullet*>& TurelBulletSpawn::SpawnEvent(eng::Vec3 spawnPosition) { return SpawnSideBullet(spawnPosition); }

void TurelBulletSpawn::SetBaseDamage(float baseDamage) {
  _baseDamage = baseDamage;
  CalculationDamageBullet(0);
}

void TurelBulletSpawn::CalculationDamageBullet(int grade) {
  _currentDamage = BulletSpawn::DamageForGrade(_baseDamage, grade);
}

void TurelBulletSpawn::CalculationDirectionsForSideBullet(int grade) {
  _directions.clear();
  // The fan lags one grade behind because the first grade buys only the straight shot: grade 1
  // gives 1 direction, grade 3 gives 4 + 1 = 5.
  _directions = DirectionCalculation::GetDirections(static_cast<float>(grade - 1), _baseAngle);
  if (grade > 0) _directions.push_back({1, 0});
}

const std::vector<Bullet*>& TurelBulletSpawn::SpawnSideBullet(eng::Vec3 spawnPosition) {
  _volley.clear();
  eng::Log::Write(eng::LogLine(_line, "_directions.Count -> ", _directions.size()));
  for (const eng::Vec2& d : _directions)
    if (Bullet* b = SpawnBullet(engine(), _turelBulletPref, spawnPosition, 0, {d.x, d.y, _currentDamage, 1}))
      _volley.push_back(b);
  eng::Log::Write(eng::LogLine(_line, "newBullet -> ", _volley.size()));
  return _volley;
}

}  // namespace game
