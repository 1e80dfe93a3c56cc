// The persistent record: everything kept between levels and runs.
#pragma once

#include <optional>
#include <string>
#include <vector>


namespace game {

struct Save {
  int DamageGrade = 1;
  int SpawnRateGrade = 1;
  int BestScore = 0;
  int Coins = 0;
  int Level = 1;

  Save() = default;
  Save(int damageGrade, int spawnRateGrade, int bestScore, int coins, int level)
      : DamageGrade(damageGrade), SpawnRateGrade(spawnRateGrade), BestScore(bestScore), Coins(coins), Level(level) {}
  bool operator==(const Save&) const = default;

  // The stored form: the five fields in this order, compact.
  std::string ToJsonText() const;

  struct ReadResult;
  static ReadResult FromJsonText(const std::string& text);
};

// Reading a stored text. `record` is always usable; `problems` names what was wrong with the
// text (empty for a sound record). A text that is not a JSON object gives a new record.
struct Save::ReadResult {
  Save record;
  std::vector<std::string> problems;
};

}  // namespace game
