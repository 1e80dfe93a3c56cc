/*
 * Measures the balance goals on five campaigns and renders them as a table or as JSON.
 * MeasureGoals hands one GoalRows collector to six functions in turn, and their order is the order
 * of the rows. Each function reduces runs or tries to a rate, a median or a mean, and decides
 * itself whether the goal is met. The target is only text for display, so a changed limit has to
 * be changed both there and in the comparison beside it.
 */
#include "app/sim/goals.h"

#include <algorithm>
#include <cmath>

#include "app/sim/text_format.h"

namespace app::sim {

namespace {

std::string RateText(const Rate& r) {
  Interval ci = r.Ci();
  return Percent(r.Value()) + " (" + Percent(ci.low) + "-" + Percent(ci.high) + ")";
}
// n is the number of values behind the median; it only serves to show "none" when there were none.
std::string MedianText(const Median& m, size_t n) {
  if (n == 0) return "none";
  return TimeText(m.value) + " (" + TimeText(m.ci.low) + "-" + TimeText(m.ci.high) + ")";
}

// Runs meeting `test`, of all runs.
template <class Test>
Rate Share(const Campaign& c, Test test) {
  Rate r;
  for (const RunRecord& run : c.runs()) ++r.n, r.wins += test(run) ? 1 : 0;
  return r;
}

// f is a plain function pointer, so a lambda passed here cannot capture. A kNever stays in the
// list: once more than half the runs never get there, the median is kNever too and misses any time
// limit.
std::vector<double> Values(const Campaign& c, double (*f)(const RunRecord&)) {
  std::vector<double> v;
  for (const RunRecord& r : c.runs()) v.push_back(f(r));
  return v;
}

// The table being made: add(goal, target, measured, met) appends a row.
struct GoalRows {
  std::vector<GoalRow> rows;
  void operator()(std::string goal, std::string target, std::string measured, bool met) {
    rows.push_back({std::move(goal), std::move(target), std::move(measured), met});
  }
};

// Doing nothing must lose.
void IdleGoals(const GoalCampaigns& c, GoalRows& add) {
  // 1 << 30 tries, over a billion, stands for no limit.
  Rate idle1 = Share(c.idle, [](const RunRecord& r) { return WonWithin(r, 1, 1 << 30); });
  Rate idleTry = c.idle.WonAt(1, 1);
  // The goal is judged on runs; the rate per try is only shown. Without runs it counts as not met.
  add("idle wins level 1 (runs, any try)", "<= 5%",
      RateText(idle1) + "; per try " + Percent(idleTry.Value()), idle1.n > 0 && idle1.Value() <= 0.05);
  Rate idle3 = Share(c.idle, [](const RunRecord& r) { return WonWithin(r, 3, 1 << 30); });
  add("idle clears level 3 (runs)", "0", std::to_string(idle3.wins) + " of " + std::to_string(idle3.n),
      idle3.wins == 0);
}

// The novices: level 1 within reach, and for every card policy.
void NovicesGoals(const GoalCampaigns& c, GoalRows& add) {
  Rate l1 = Share(c.novices, [](const RunRecord& r) { return WonWithin(r, 1, 2); });
  add("novices win level 1 within 2 tries (runs)", ">= 60%", RateText(l1), l1.Value() >= 0.6);
  std::string worst;
  double worstRate = 1;
  for (const std::string& p : c.novices.Policies()) {
    Rate r = Share(c.novices.Only(p), [](const RunRecord& run) { return WonWithin(run, 1, 2); });
    // The empty test takes the first policy even at a rate of 1, so `worst` stays empty only if
    // there are no policies. With rates of 0.7, 0.45 and 0.6 it ends on 0.45, which meets the 40%.
    if (worst.empty() || r.Value() < worstRate) worst = p + ": " + RateText(r), worstRate = r.Value();
  }
  add("  every card policy (the lowest)", ">= 40%", worst.empty() ? "no policies" : worst,
      !worst.empty() && worstRate >= 0.4);
  // The first try counts whether won or lost. A run without tries gives 0, which pulls the median
  // down, away from the target.
  Median first = MedianOf(Values(c.novices, [](const RunRecord& r) {
    return r.attempts.empty() ? 0.0 : r.attempts.front().time;
  }));
  add("novices' first try, play time (median)", ">= 0:45", MedianText(first, c.novices.runs().size()),
      !c.novices.runs().empty() && first.value >= 45);
  Median afford = MedianOf(Values(c.novices, FirstAffordable));
  add("novices: first permanent upgrade affordable, play time (median)", "<= 3:00", MedianText(afford, c.novices.runs().size()),
      afford.value <= 180);
}

// Levels grow harder.
void HardnessGoals(const GoalCampaigns& c, GoalRows& add) {
  Rate early = c.novices.WonAt(1, 2), late = c.novices.WonAt(8, 10);
  // A lower rate alone is not enough: 20-35% against 60-75% is met, as 35 < 60, but 50-65% against
  // 60-75% overlaps and is not.
  add("novices win per try, levels 8-10 vs 1-2", "lower, intervals apart",
      (late.n > 0 ? RateText(late) : "not reached") + " vs " + RateText(early),
      late.n > 0 && late.Ci().high < early.Ci().low);
  double triesEarly = c.novices.TriesAt(1, 2), triesLate = c.novices.TriesAt(8, 10);
  // late.n is 0 when no novice played levels 8-10; the tries there then mean nothing, and the goal
  // is not met.
  add("novices' tries per level, levels 1-2 -> 8-10", "grow",
      Fixed(triesEarly, 2) + " -> " + (late.n > 0 ? Fixed(triesLate, 2) : "not reached"),
      late.n > 0 && triesLate > triesEarly);
  Median reach5 = MedianOf(Values(c.novices, [](const RunRecord& r) { return PlayTimeToReach(r, 5); }));
  add("novices reach level 5, play time (median)", "<= 20:00", MedianText(reach5, c.novices.runs().size()),
      !c.novices.runs().empty() && reach5.value <= 20 * 60);
}

// Buying pays.
void BuyingGoals(const GoalCampaigns& c, GoalRows& add) {
  // Levels each run won in its first 30 * 60 = 1800 seconds of play. The result has the type
  // Median but holds the mean and its interval.
  auto cleared = [](const Campaign& k) {
    std::vector<double> v;
    for (const RunRecord& r : k.runs()) v.push_back(ClearedWithin(r, kGoalMinutes * 60));
    return MeanOf(v);
  };
  Median buy = cleared(c.buyers), miser = cleared(c.misers);
  auto levelsText = [](const Median& m) {
    return Fixed(m.value, 2) + " (" + Fixed(m.ci.low, 2) + "-" + Fixed(m.ci.high, 2) + ")";
  };
  // Misers at 3.10-3.40 against buyers at 3.60-4.00 meet this, since 3.40 < 3.60.
  add("levels cleared in 30:00 of play (mean), never buying vs buying", "fewer, intervals apart",
      levelsText(miser) + " vs " + levelsText(buy), miser.ci.high < buy.ci.low);
}

// Steady wins everything, and its bosses fight back.
void SteadyGoals(const GoalCampaigns& c, GoalRows& add) {
  // One level that took a third try, or was never won, fails the whole run.
  Rate steady = Share(c.steady, [](const RunRecord& r) {
    for (int level = 1; level <= 10; ++level)
      if (!WonWithin(r, level, 2)) return false;
    return true;
  });
  add("steady wins every level 1-10 within 2 tries (runs)", ">= 90%", RateText(steady), steady.Value() >= 0.9);
  // Every boss fight adds one value, in lost tries as well as won ones, so a run with more fights
  // weighs more.
  std::vector<double> waves;
  for (const RunRecord& r : c.steady.runs())
    for (const LevelOutcome& a : r.attempts)
      for (const LevelOutcome::Boss& b : a.bosses) waves.push_back(b.waves);
  double wavesMedian = Quantile(waves, 0.5);
  add("steady: boss waves a boss sends (median)", ">= 1", Fixed(wavesMedian, 0) + " over " + std::to_string(waves.size()) +
      " boss fights", !waves.empty() && wavesMedian >= 1);
}

// Pauses, over the novices' tries, and the length of a try.
void PausesAndLengthGoals(const GoalCampaigns& c, GoalRows& add) {
  int offersMax = 0;
  std::vector<double> gaps, firsts;
  double longest = 0;
  std::vector<double> wonTimes;
  // The longest try is sought in all five campaigns, lost tries included; the other figures here
  // come from the novices alone.
  for (const Campaign* k : {&c.novices, &c.steady, &c.idle, &c.buyers, &c.misers})
    for (const RunRecord& r : k->runs())
      for (const LevelOutcome& a : r.attempts) longest = std::max(longest, a.time);
  for (const RunRecord& r : c.novices.runs())
    for (const LevelOutcome& a : r.attempts) {
      offersMax = std::max(offersMax, static_cast<int>(a.offers.size()));
      if (!a.offers.empty()) firsts.push_back(a.offers.front());
      // Gaps stay within one try. Offers at 12, 30 and 55 seconds give a first offer of 12 and
      // gaps of 18 and 25; a single offer gives no gap.
      for (size_t k = 1; k < a.offers.size(); ++k) gaps.push_back(a.offers[k] - a.offers[k - 1]);
      if (a.result == "win") wonTimes.push_back(a.time);
    }
  add("upgrade offers in one try (most)", "<= 6", std::to_string(offersMax), offersMax <= 6);
  Median gap = MedianOf(gaps), firstOffer = MedianOf(firsts);
  add("play time between two offers (median)", ">= 0:10", MedianText(gap, gaps.size()), !gaps.empty() && gap.value >= 10);
  add("play time to the first offer (median)", ">= 0:10", MedianText(firstOffer, firsts.size()),
      !firsts.empty() && firstOffer.value >= 10);

  // Length.
  Median won = MedianOf(wonTimes);
  // Both ends count: 60 and 150 seconds still meet the goal.
  add("novices' won tries, play time (median)", "1:00-2:30", MedianText(won, wonTimes.size()),
      !wonTimes.empty() && won.value >= 60 && won.value <= 150);
  add("longest try, any bot (play time)", "<= 10:00", Clock(longest), longest <= 600);
}

}  // namespace

std::vector<GoalRow> MeasureGoals(const GoalCampaigns& c) {
  GoalRows add;
  for (auto* goals : {IdleGoals, NovicesGoals, HardnessGoals, BuyingGoals, SteadyGoals, PausesAndLengthGoals}) goals(c, add);
  // A returned member is not moved by itself; without std::move the rows would be copied.
  return std::move(add.rows);
}

std::string GoalsText(const std::vector<GoalRow>& rows) {
  // The widths start at the lengths of the headings, the longest being the 23 characters of
  // "measured (95% interval)", and grow to the longest cell.
  size_t wg = 4, wt = 6, wm = 23;
  for (const GoalRow& r : rows) wg = std::max(wg, r.goal.size()), wt = std::max(wt, r.target.size()),
                                wm = std::max(wm, r.measured.size());
  // The subtraction is unsigned, so w must be at least the length of s; the loop above ensures
  // that for the rows. At width 6, "0" gets 7 spaces.
  auto cell = [](std::string s, size_t w) { return s + std::string(w - s.size() + 2, ' '); };
  std::string o = cell("goal", wg) + cell("target", wt) + cell("measured (95% interval)", wm) + "met\n";
  int met = 0;
  for (const GoalRow& r : rows) {
    o += cell(r.goal, wg) + cell(r.target, wt) + cell(r.measured, wm) + (r.met ? "yes" : "NO") + "\n";
    met += r.met;
  }
  o += std::to_string(met) + " of " + std::to_string(rows.size()) + " met\n";
  return o;
}

eng::Json GoalsJson(const std::vector<GoalRow>& rows) {
  // Made an array at once, so that no rows give [] and not null.
  eng::Json a = eng::Json::array();
  for (const GoalRow& r : rows) a.push_back({{"goal", r.goal}, {"target", r.target}, {"measured", r.measured}, {"met", r.met}});
  return a;
}

}  // namespace app::sim
