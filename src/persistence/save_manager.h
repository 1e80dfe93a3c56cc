// Holds the persistent record, reads it when the game scene is made and writes it as JSON
// under "Save" when play starts and when a level ends.
#pragma once

#include <cstdint>
#include <string>

#include "core/singleton.h"
#include "persistence/save.h"

namespace game {

class SaveManager : public Singleton<SaveManager> {
 public:
  static inline const std::string SaveKey = "Save";
  // Where a stored text that could not be read is kept, so nothing is lost.
  static inline const std::string DamagedKey = "Save.damaged";

  void Awake() override;
  void OnDestroy() override;

  ::game::Save& GetSave() { return _save; }
  void SetDamageGrade(int value) { _save.DamageGrade = value; }
  void SetSpawnRateGrade(int value) { _save.SpawnRateGrade = value; }
  void SetBestScore(int value) { _save.BestScore = value; }
  void SetCoins(int value) { _save.Coins = value; }
  void SetLevel(int value) { _save.Level = value; }
  void Save();

 private:
  void Load();
  void InitDefaultPrefs();
  void Kill();
  void LevelComplete();
  // Coins and best score from the level's score.
  void CreditScore();

  ::game::Save _save;
  uint64_t _startedToken = 0, _completeToken = 0, _killToken = 0;
};

}  // namespace game
