/*
 * Keeps the two permanent levels in memory beside the copy in the save. Start reads them from the
 * save, Upgrade raises one and writes it back along with the coins, and SetBaseValues hands both
 * to the gun whenever a game starts. A purchase therefore reaches the gun only at the next start
 * of play.
 */
#include "upgrades/main_grades.h"

#include "core/game_state_controller.h"
#include "core/trace.h"
#include "persistence/save_manager.h"
#include "upgrades/grades_in_game.h"
#include "upgrades/price_calculation.h"
#include "weapons/bullet_controller.h"

namespace game {

void MainGrades::Awake() {
  GameStateController::OnGameStarted.Subscribe(*this, [this] { SetBaseValues(); });
}

void MainGrades::Start() {
  if (SaveManager* saves = SaveManager::Instance()) SetGradeValues(saves->GetSave());
}

void MainGrades::Upgrade(MainGradeType gradeType) {
  SaveManager* saves = SaveManager::Instance();
  if (!saves) return;
  if (gradeType != MainGradeType::Damage && gradeType != MainGradeType::SpawnRate) return;
  int coins = saves->GetSave().Coins;
  // Priced before the level goes up: at level 0 the purchase costs 500, at level 1 it costs 1000.
  int price = GetUpgradePrice(gradeType);
  // Coins and levels are held at the int range rather than wrapping.
  long long left = static_cast<long long>(coins) - price;
  saves->SetCoins(left < -2147483647LL - 1 ? -2147483647 - 1 : static_cast<int>(left));
  if (gradeType == MainGradeType::SpawnRate) {
    if (_spawnRateGradeLevel < 2147483647) _spawnRateGradeLevel += 1;
    saves->SetSpawnRateGrade(_spawnRateGradeLevel);
  } else {
    if (_damageGradeLevel < 2147483647) _damageGradeLevel += 1;
    saves->SetDamageGrade(_damageGradeLevel);
  }
  trace::Emit("purchase", {{"kind", gradeType == MainGradeType::Damage ? "Damage" : "SpawnRate"},
                           {"price", price},
                           {"coins", saves->GetSave().Coins}});
  // Kept at once, so that closing the game before the next level loses no purchase.
  saves->Save();
  OnPurchase.Raise(gradeType);
}

// The event is static and outlives this object, so its subscribers are dropped here.
void MainGrades::OnDestroy() { OnPurchase.Clear(); }

int MainGrades::GetUpgradePrice(MainGradeType gradeType) const {
  return PriceCalculation::GetMainUpgradePrice(gradeType == MainGradeType::Damage ? _damageGradeLevel
                                                                                  : _spawnRateGradeLevel);
}

int MainGrades::GetUpgradeLevel(MainGradeType gradeType) const {
  return gradeType == MainGradeType::Damage ? _damageGradeLevel : _spawnRateGradeLevel;
}

void MainGrades::SetGradeValues(const Save& save) {
  _damageGradeLevel = save.DamageGrade;
  _spawnRateGradeLevel = save.SpawnRateGrade;
}

void MainGrades::SetBaseValues() {
  if (BulletController* bullets = BulletController::Instance()) {
    // Level 1 gives 1 / (1 + 1) = 0.5 seconds between volleys, level 3 gives 0.25. SetSpawnRate
    // overwrites the current rate too, which drops the in-level cut, so ReapplyBulletGrades has to
    // come after it.
    bullets->SetSpawnRate(static_cast<float>(_spawnRateGradeLevel));
    bullets->SetDamage(static_cast<float>(_damageGradeLevel));
  }
  // The base values above are those of in-level grade 0; put this level's picks back on top.
  if (GradesInGame* grades = GradesInGame::Instance()) grades->ReapplyBulletGrades();
}

}  // namespace game
