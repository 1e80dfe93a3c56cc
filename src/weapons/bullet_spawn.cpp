/*
 * Turns grade events into cached volley data, and that data into bullets on demand. Each grade
 * handler recomputes one cached item, the damage, the fan directions or the front offsets, and
 * SpawnEvent only reads them, so a shot repeats none of that maths. Both spawn steps append to one
 * shared volley list, and the side step borrows the outermost front offsets as starting points.
 */
#include "weapons/bullet_spawn.h"

#include <cmath>

#include "upgrades/grades_in_game.h"
#include "weapons/bullet.h"
#include "weapons/direction_calculation.h"
#include "weapons/position_calculation.h"

namespace game {

// The ceiling is taken once over all grades, not per grade: base 3 at grade 3 gives ceil(4.5) = 5,
// so 8, not 3 + 3 * 2 = 9.
int BulletSpawn::DamageForGrade(float baseDamage, int grade) {
  float bonus = std::ceil(static_cast<float>(grade) * 0.5f * baseDamage);
  float sum = baseDamage + bonus;
  // Saturate: a float out of the int range has no defined conversion.
  if (std::isnan(sum)) return 0;
  if (sum <= -2147483648.f) return -2147483647 - 1;
  // 2147483648.f is exact as a float while the int maximum is not, so the limit is tested with >=
  // and the maximum returned.
  if (sum >= 2147483648.f) return 2147483647;
  return static_cast<int>(sum);
}

void BulletSpawn::Awake() {
  GradesInGame::OnUpgradeSideBullet.Subscribe(*this, [this](int g) { CalculationDirectionsForSideBullet(g); });
  GradesInGame::OnUpgradeFrontBullet.Subscribe(*this, [this](int g) { CalculationPositionsForFrontBullet(g); });
  GradesInGame::OnUpgradeDamageBullet.Subscribe(*this, [this](int g) { CalculationDamageBullet(g); });
}

const std::vector<Bullet*>& BulletSpawn::SpawnEvent(eng::Vec3 spawnPosition) {
  _volley.clear();
  SpawnFrontBullet(spawnPosition);
  SpawnSideBullet(spawnPosition);
  return _volley;
}

void BulletSpawn::SetBaseDamage(float baseDamage) {
  _baseDamage = baseDamage;
  // Grade 0 has no bonus, so this also drops a damage grade applied earlier.
  CalculationDamageBullet(0);
}

void BulletSpawn::CalculationDamageBullet(int grade) { _currentDamage = DamageForGrade(_baseDamage, grade); }

void BulletSpawn::CalculationDirectionsForSideBullet(int grade) {
  _directions.clear();
  _directions = DirectionCalculation::GetDirections(static_cast<float>(grade), _baseAngle);
}

void BulletSpawn::CalculationPositionsForFrontBullet(int grade) {
  _positions.clear();
  _positions = PositionCalculation::GetPositions(static_cast<float>(grade), _baseStep);
}

void BulletSpawn::SpawnFrontBullet(eng::Vec3 spawnPosition) {
  for (float o : _positions)
    if (Bullet* b = SpawnBullet(engine(), _bulletPref, spawnPosition, o, {1, 0, _currentDamage, 3})) _volley.push_back(b);
}

void BulletSpawn::SpawnSideBullet(eng::Vec3 spawnPosition) {
  for (size_t i = 0; i < _directions.size(); ++i) {
    // Left-going bullets start at the leftmost front bullet, right-going ones at the rightmost.
    float o = 0;
    // Parity tells the side because GetDirections pushes each pair with the negative angle first.
    if (!_positions.empty()) o = i % 2 == 0 ? _positions.front() : _positions.back();
    const eng::Vec2 d = _directions[i];
    if (Bullet* b = SpawnBullet(engine(), _bulletPref, spawnPosition, o, {d.x, d.y, _currentDamage, 3})) _volley.push_back(b);
  }
}

}  // namespace game
