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
  // A stored text that could not be read is kept under "Save.damaged" (then "Save.damaged.2",
  // ...) as a JSON string, so nothing is lost.

  void Awake() override;
  void OnDestroy() override;

  ::game::Save& GetSave() { return _save; }
  void SetDamageGrade(int value) { _save.DamageGrade = value; }
  void SetSpawnRateGrade(int value) { _save.SpawnRateGrade = value; }
  void SetBestScore(int value) { _save.BestScore = value; }
  void SetCoins(int value) { _save.Coins = value; }
  void SetLevel(int value) { _save.Level = value; }
  void Save();
  // Why progress is not on durable storage now ("" when it is); the menu and the end panels
  // show it. It belongs to the store, so it outlives a reload of the scene.
  static std::string SaveProblem();
  // What the store has to say though saving works, such as where a store set aside went.
  static std::string StoreNotice();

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
