// What the campaigns of many seeds come to, level by level: each run plays levels 1..N from a
// fresh save, a lost level again until it is won (or the campaign stops there).
//
// Times are time of play (pauses not counted); "reached at" is the play time a run had spent
// before its first try at the level.
#pragma once

#include <limits>
#include <string>
#include <vector>

#include "app/sim/sweep.h"

namespace app::sim {

constexpr double kNever = std::numeric_limits<double>::infinity();

struct CampaignLevel {
  int level = 0;
  Rate won;                          // every try at the level
  int64_t reached = 0, cleared = 0;  // runs that played it, runs that won it
  double triesMean = 0;              // tries per run that reached it
  double triesToClearMedian = 0;     // of the runs that won it
  double timeMedian = 0, wonTimeMedian = 0, scoreMedian = 0, coinsMedian = 0;
  double reachedMedian = 0;          // over the runs that reached it
  // Upgrade pauses of its tries: the most and the median a try, the first's time of play, the
  // play time between two in one try.
  int offersMax = 0;
  double offersMedian = 0, firstOfferMedian = 0, offerGapMedian = 0;
  double bossLifeMedian = 0, bossWavesMedian = 0;  // over its boss fights
};

// When a permanent upgrade's next level ("Damage 2") first became affordable in the menu.
struct Affordable {
  std::string upgrade;
  int64_t runs = 0;      // runs in which it did
  double timeMedian = 0;   // play time then, over all runs (never counts as never)
  double levelMedian = 0;  // the level shown then, over those runs
};

// The median and its 95% interval from the order statistics (values may be kNever).
struct Median {
  double value = 0;
  Interval ci;
};
Median MedianOf(std::vector<double> values);
// The mean and its 95% interval (normal approximation).
Median MeanOf(const std::vector<double>& values);

// Per-run measures.
double PlayTimeToReach(const RunRecord& r, int level);  // kNever if it never played the level
bool WonWithin(const RunRecord& r, int level, int tries);
int ClearedWithin(const RunRecord& r, double seconds);  // levels won by that much play
double FirstAffordable(const RunRecord& r);             // play time; kNever if never

class Campaign {
 public:
  Campaign(RunSettings settings, std::vector<RunRecord> runs);

  const std::vector<CampaignLevel>& levels() const { return levels_; }
  const std::vector<Affordable>& affordable() const { return affordable_; }
  const std::vector<RunRecord>& runs() const { return runs_; }
  const RunSettings& settings() const { return settings_; }
  // The card policies of a population, sorted; empty if none.
  std::vector<std::string> Policies() const;
  // The runs of one policy.
  Campaign Only(const std::string& policy) const;
  // The tries at levels [from, to] together.
  Rate WonAt(int from, int to) const;
  double TriesAt(int from, int to) const;  // tries per run that reached each, averaged

  std::string Text() const;
  eng::Json ToJson(bool withRuns = true) const;

 private:
  RunSettings settings_;
  std::vector<RunRecord> runs_;
  std::vector<CampaignLevel> levels_;
  std::vector<Affordable> affordable_;
};

}  // namespace app::sim
