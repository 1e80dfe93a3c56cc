// Many seeds at once: one independent run per seed, and what they come to together.
//
// Each run is recorded as its attempts (`--levels` counts attempts; a loss replays the level);
// the aggregate reads the records only, so it is the same whichever process played a seed and
// in whichever order they finished.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/sim/run_summary.h"
#include "platform/json.h"

namespace app::sim {

// A --merge document is read whole; beyond this it is refused rather than read until memory ends.
constexpr uintmax_t kMaxMergeDocument = uintmax_t{64} << 20;

// Seeds as the ranges they were given in: a range of millions costs nothing until it runs.
class SeedList {
 public:
  struct Range {
    uint64_t first, last;
  };
  SeedList() = default;
  SeedList(const std::vector<uint64_t>& seeds);  // NOLINT: a plain list is a list of ranges of one
  void Add(uint64_t first, uint64_t last);
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  uint64_t operator[](size_t i) const;
  std::vector<uint64_t> Expand() const;
  bool operator==(const std::vector<uint64_t>& seeds) const { return Expand() == seeds; }

 private:
  std::vector<Range> ranges_;
  std::vector<size_t> starts_;  // the index of each range's first seed
  size_t size_ = 0;
};

// "A-B", "A", or a comma list of both ("1-5,9,12-14"). Seeds are kept in the order given.
// On a bad list returns nullopt and sets `error`.
std::optional<SeedList> ParseSeedList(const std::string& text, std::string& error);
// The list written back in its shortest form ("1-200", "1-5,9").
std::string SeedListText(std::vector<uint64_t> seeds);

struct RunRecord {
  uint64_t seed = 0;
  int rc = 0;            // the run's exit code: 0 done, 1 gave up, 2 bad data
  std::string message;   // why it gave up, if it did
  std::vector<LevelOutcome> attempts;
  // A campaign's run: how it ended ("done", "stalled", "time"; empty outside campaigns), and
  // the drawn novice's card policy and parameters.
  std::string campaignEnd, policy;
  eng::Json novice;

  eng::Json ToJson() const;
  // Reads a record back; returns nullopt and sets `error` on a malformed one.
  static std::optional<RunRecord> FromJson(const eng::Json& j, std::string& error);
};

// The 95% interval of a rate of `wins` in `n` (Wilson's score interval). n = 0 gives [0, 1].
struct Interval {
  double low = 0, high = 1;
};
Interval Wilson(int64_t wins, int64_t n);

// The value at rank ceil(q * n) of the sorted values (a value that occurred); 0 for none.
double Quantile(std::vector<double> values, double q);

struct Rate {
  int64_t wins = 0, n = 0;
  double Value() const { return n > 0 ? static_cast<double>(wins) / static_cast<double>(n) : 0; }
  Interval Ci() const { return Wilson(wins, n); }
};
// {"wins", "n", "rate", "low", "high"}: a rate and its interval in the reports.
eng::Json RateJson(const Rate& r);

// One row of the aggregate: a set of attempts (the k-th of every run, or all at one level).
struct AttemptStats {
  int key = 0;  // the attempt's number or the level's
  Rate won;
  double timeMedian = 0, timeP90 = 0;
  double scoreMedian = 0, coinsMedian = 0, earnedMedian = 0, stageMedian = 0;
  std::vector<int64_t> stages;  // stages[s - 1]: attempts that ended in stage s
  Rate seedsWon;                // per level: runs that won it at some attempt, of all runs
};

struct RunSettings {
  std::string bot = "steady";
  int levels = 1;
  std::vector<std::string> extra;  // other settings that change the runs (--set, --life-start)
  bool operator==(const RunSettings&) const = default;
  eng::Json ToJson() const;
};

class Aggregate {
 public:
  Aggregate(RunSettings settings, std::vector<RunRecord> runs);

  const std::vector<AttemptStats>& byAttempt() const { return byAttempt_; }
  const std::vector<AttemptStats>& byLevel() const { return byLevel_; }
  const std::vector<RunRecord>& runs() const { return runs_; }
  const RunSettings& settings() const { return settings_; }

  std::string Text() const;
  // With `withRuns`, the document carries every run's record, so that it can be merged later.
  eng::Json ToJson(bool withRuns = true) const;
  // Reads a document of ToJson back (or one run's `simulate --json` with its seed).
  static std::optional<Aggregate> FromJson(const eng::Json& j, std::string& error);
  // One aggregate of several; the settings must agree and no seed may appear twice.
  static std::optional<Aggregate> Merge(const std::vector<Aggregate>& parts, std::string& error);

 private:
  RunSettings settings_;
  std::vector<RunRecord> runs_;  // by seed
  std::vector<AttemptStats> byAttempt_, byLevel_;
};

// The 95% interval of the difference of two rates, b - a (Newcombe's, from the two Wilson
// intervals): the rates may be far from one half and the runs few.
Interval DifferenceInterval(const Rate& a, const Rate& b);

// The same seeds run on the plain data and on a variant: the difference per level.
class Comparison {
 public:
  Comparison(Aggregate plain, Aggregate variant) : plain_(std::move(plain)), variant_(std::move(variant)) {}
  const Aggregate& plain() const { return plain_; }
  const Aggregate& variant() const { return variant_; }
  std::string Text() const;
  eng::Json ToJson() const;

 private:
  Aggregate plain_, variant_;
};

}  // namespace app::sim
