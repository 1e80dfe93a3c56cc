// Runs' records made by hand, for the tests of what many seeds come to.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "app/sim/run_summary.h"
#include "app/sim/sweep.h"

namespace testing_support {

// An attempt at `level` that ended in `result` after `time` seconds of play; the rest is the
// caller's to set.
inline app::sim::LevelOutcome Attempt(int level, const char* result, double time) {
  app::sim::LevelOutcome l;
  l.level = level;
  l.result = result;
  l.time = time;
  return l;
}

// A seed's run of those attempts; `end` is how a campaign's run ended (empty outside campaigns).
inline app::sim::RunRecord Record(uint64_t seed, std::vector<app::sim::LevelOutcome> attempts, const char* policy = "",
                                  const char* end = "done") {
  app::sim::RunRecord r;
  r.seed = seed;
  r.attempts = std::move(attempts);
  r.policy = policy;
  r.campaignEnd = end;
  return r;
}

}  // namespace testing_support
