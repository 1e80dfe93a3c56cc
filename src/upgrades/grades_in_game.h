// The upgrades collected during one level: five counters and two flags, each change announced
// with its new absolute value. Draws the three kinds offered at each bonus point.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/singleton.h"
#include "platform/engine.h"
#include "platform/render.h"

namespace game {

enum class GradeType : int32_t {
  Damage = 0,
  SpawnRate = 1,
  FrontBullet = 2,
  SideBullet = 3,
  Bounce = 4,
  Turel = 5,
  ForRandom = 6,  // exclusive upper bound of the draw, never an upgrade
};

// The kind's name as the trace writes it.
inline std::string GradeTypeName(int kind) {
  static const char* const names[] = {"Damage", "SpawnRate", "FrontBullet", "SideBullet", "Bounce", "Turel"};
  return kind >= 0 && kind < 6 ? names[kind] : std::to_string(kind);
}

class GradesInGame : public Singleton<GradesInGame> {
 public:
  using OnUse = std::function<void(bool)>;
  using OnUpgrade = std::function<void(int)>;

  static inline eng::Event<bool> OnUseBounce;
  static inline eng::Event<bool> OnUseTurel;
  static inline eng::Event<int> OnUpgradeSideBullet;
  static inline eng::Event<int> OnUpgradeFrontBullet;
  static inline eng::Event<int> OnUpgradeSpawnRateBullet;
  static inline eng::Event<int> OnUpgradeDamageBullet;
  static inline eng::Event<int> OnUpgradeTurelSideBullet;

  bool IsBounces = false;
  bool IsUseTurel = false;

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void Upgrade(GradeType type);
  void UpgradeSideBulled();
  void UpgradeFrontBulled();
  void UpgradeSpeedBulled();
  void UpgradeDamageBulled();
  void UseBounces();
  void UpgradeTurel();
  void ResetGrades();
  // The offer list itself, refilled with three distinct kinds.
  std::vector<int>& GetRandomGrade();
  // Announces the fire-rate and damage grades again (after the base values were reset).
  void ReapplyBulletGrades();

  int bulletSide() const { return _bulletSide; }
  int bulletFront() const { return _bulletFront; }
  int bulletSpawnRate() const { return _bulletSpawnRate; }
  int bulletDamage() const { return _bulletDamage; }
  int turelSide() const { return _turelSide; }
  const std::vector<int>& currentRandomUpgrades() const { return _currentRandomUpgrades; }

 private:
  void OnShowUpgradePanel();
  bool CheckNewRandomUpgrade(int rand) const;
  static void RemoveEvents();

  int _bulletSide = 0;
  int _bulletFront = 0;
  int _bulletSpawnRate = 0;
  int _bulletDamage = 0;
  int _turelSide = 0;
  std::vector<int> _currentRandomUpgrades;
};

}  // namespace game
