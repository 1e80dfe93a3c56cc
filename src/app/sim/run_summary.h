// What each level of a simulation came to, gathered from the trace's records: one line per level
// (level, result, stage reached, waves decided, score, coins after, time of play) and totals.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/sim/trace_writer.h"
#include "platform/json.h"

namespace app::sim {

struct LevelOutcome {
  int level = 0;                    // the game's level number when it was played
  std::string result = "unfinished";  // "win", "lose" or "unfinished"
  int stage = 1;
  int waves = 0;                    // wave-type decisions of the level
  int64_t score = 0;
  int64_t coins = 0;                // coins after the level
  double time = 0;                  // seconds of play

  // What a campaign also reads (written to its records only).
  std::vector<double> offers;       // time of play at each upgrade offer
  int64_t coinsBefore = 0;          // coins in the menu before the attempt, before buying
  int damageGrade = 1, speedGrade = 1;  // the permanent levels then
  struct Boss {
    double life = 0;  // seconds of play from its spawn to its death (or the attempt's end)
    int waves = 0;    // boss waves of cubes it sent
    bool killed = false;
  };
  std::vector<Boss> bosses;
};

eng::Json ToJson(const LevelOutcome& l);
// With the campaign's fields as well.
eng::Json CampaignJson(const LevelOutcome& l);

class RunSummary {
 public:
  // Only the first `levels` levels of the run are summed up (the run ends in the next menu).
  explicit RunSummary(int levels) : limit_(levels) {}
  void Consume(const TraceRecord& r);
  // Ends the summary after attempt `levels` (a campaign learns its end as it goes).
  void Limit(int levels) { limit_ = levels; }

  const std::vector<LevelOutcome>& levels() const { return levels_; }
  int Ended() const;
  std::string Text() const;
  eng::Json ToJson() const;

 private:
  struct Totals {
    int64_t score = 0, coins = 0;
    double time = 0;
    int won = 0, lost = 0;
  };
  Totals Sum() const;
  int limit_;
  std::vector<LevelOutcome> levels_;
  int damageGrade_ = 1, speedGrade_ = 1;  // as the last save stored them
  double bossSince_ = -1;                 // time of play the live boss came (-1: none)
  int bossWaves_ = 0;
};

}  // namespace app::sim
