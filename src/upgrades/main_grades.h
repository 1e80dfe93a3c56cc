// The two permanent upgrades bought in the menu (damage, fire rate): their levels, purchases,
// prices, and the base values handed to the bullet controller at every start of play.
#pragma once

#include <cstdint>

#include "core/singleton.h"
#include "platform/engine.h"
#include "platform/render.h"

namespace game {

struct Save;

class MainGrades : public Singleton<MainGrades> {
 public:
  enum class MainGradeType : int32_t { Damage = 0, SpawnRate = 1 };

  // A level was bought.
  static inline eng::Event<MainGradeType> OnPurchase;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // Does not check the coins: the menu offers a purchase only when they cover it.
  void Upgrade(MainGradeType gradeType);
  int GetUpgradePrice(MainGradeType gradeType) const;
  int GetUpgradeLevel(MainGradeType gradeType) const;

 private:
  void SetGradeValues(const Save& save);
  void SetBaseValues();

  int _spawnRateGradeLevel = 0;
  int _damageGradeLevel = 0;
};

}  // namespace game
