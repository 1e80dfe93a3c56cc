/*
 * Turns the records of many simulated runs into statistics per level and per permanent upgrade,
 * and writes them as a text table or as JSON. The constructor does the gathering once: it sorts
 * the runs, collects samples from each attempt and reduces them to counts, medians and means. Text
 * and ToJson then read those finished rows and go back to the runs only for totals, seeds and card
 * policies. To compare policies they build a smaller Campaign for each one with Only, so the same
 * calculations serve the whole and the parts. The free functions answer questions about a single
 * run by walking its attempts in the order played.
 */
#include "app/sim/campaign.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "app/sim/text_format.h"
#include "scenes/scene_view.h"

namespace app::sim {

namespace {

std::string PaddedRateText(const Rate& r) {
  Interval ci = r.Ci();
  return Pad(Percent(r.Value()), 6) + " (" + Percent(ci.low) + "-" + Percent(ci.high) + ")";
}

// Tries at each level, in the order played.
std::map<int, std::vector<const LevelOutcome*>> TriesByLevel(const RunRecord& r) {
  std::map<int, std::vector<const LevelOutcome*>> m;
  // The map holds pointers into r.attempts, so the record must outlive it and its attempts must
  // not change meanwhile.
  for (const LevelOutcome& a : r.attempts) m[a.level].push_back(&a);
  return m;
}

// JSON has no infinity or NaN, so such values are written as null.
eng::Json NumberOrNull(double v) { return std::isfinite(v) ? eng::Json(v) : eng::Json(nullptr); }

}  // namespace

// The interval is read off the sorted values by rank and assumes no distribution: 100 values give
// the 40th and the 61st. With few values the ranks are clamped, so 4 values give the smallest and
// the largest. An empty list returns the default Median.
Median MedianOf(std::vector<double> values) {
  Median m;
  if (values.empty()) return m;
  std::sort(values.begin(), values.end());
  const double n = static_cast<double>(values.size()), half = 0.98 * std::sqrt(n);  // 1.96 / 2
  auto at = [&](double rank) {  // 1-based, clamped
    return values[static_cast<size_t>(std::clamp(rank, 1.0, n)) - 1];
  };
  m.value = Quantile(values, 0.5);
  m.ci = {at(std::floor(n / 2 - half)), at(std::ceil(n / 2 + half + 1))};
  return m;
}

// Returns the mean in the value of a Median, with a 95% interval from the normal approximation.
// For 1, 2 and 3 the mean is 2, the standard error 0.577 and the interval about 0.87 to 3.13. A
// single value gets an interval of no width, which avoids dividing by n - 1 = 0.
Median MeanOf(const std::vector<double>& values) {
  Median m;
  if (values.empty()) return m;
  const double n = static_cast<double>(values.size());
  double sum = 0, sq = 0;
  for (double v : values) sum += v;
  m.value = sum / n;
  for (double v : values) sq += (v - m.value) * (v - m.value);
  const double spread = values.size() > 1 ? 1.959963984540054 * std::sqrt(sq / (n - 1) / n) : 0;
  m.ci = {m.value - spread, m.value + spread};
  return m;
}

// Adds up the attempts before the first one at the level, lost ones included. Two tries of 60 and
// 80 seconds at level 1 put the arrival at level 2 at 140.
double PlayTimeToReach(const RunRecord& r, int level) {
  double t = 0;
  for (const LevelOutcome& a : r.attempts) {
    if (a.level == level) return t;
    t += a.time;
  }
  return kNever;
}

// The counter moves only on attempts at this level, because the level test comes first. With tries
// = 2, a win on the third attempt does not count.
bool WonWithin(const RunRecord& r, int level, int tries) {
  int n = 0;
  for (const LevelOutcome& a : r.attempts)
    if (a.level == level && n++ < tries && a.result == "win") return true;
  return false;
}

int ClearedWithin(const RunRecord& r, double seconds) {
  double t = 0;
  int won = 0;
  for (const LevelOutcome& a : r.attempts) {
    t += a.time;
    // An attempt that runs past the limit is left out even if it was won; one that ends exactly on
    // it counts.
    if (t > seconds) break;
    won += a.result == "win";
  }
  return won;
}

namespace {

struct Afforded {
  double time;
  int level;
};

// Each upgrade level's first affordable moment in a run: at a menu whose coins cover the price
// of the next level from the levels shown then.
std::map<std::string, Afforded> AffordedIn(const RunRecord& r) {
  // try_emplace keeps the first moment and ignores later menus that could also pay. At grade 1
  // with enough coins the key is "Damage 2", the level that would be bought. The time is that of
  // the menu before the attempt, which is why a.time is added last.
  std::map<std::string, Afforded> m;
  double t = 0;
  for (const LevelOutcome& a : r.attempts) {
    for (auto [name, grade] : {std::pair<const char*, int>{"Damage", a.damageGrade}, {"SpawnRate", a.speedGrade}}) {
      if (a.coinsBefore >= game::PermanentUpgradePrice(grade))
        m.try_emplace(std::string(name) + " " + std::to_string(grade + 1), Afforded{t, a.level});
    }
    t += a.time;
  }
  return m;
}

// Sorted by upgrade and level ("Damage 2" before "Damage 10").
bool UpgradeOrder(const std::string& a, const std::string& b) {
  // The number is compared as an int; as plain text "Damage 10" would come before "Damage 2".
  auto split = [](const std::string& s) {
    size_t sp = s.rfind(' ');
    return std::pair<std::string, int>(s.substr(0, sp), std::atoi(s.c_str() + sp + 1));
  };
  return split(a) < split(b);
}

}  // namespace

// Stays at kNever when no menu of the run could pay for an upgrade.
double FirstAffordable(const RunRecord& r) {
  double first = kNever;
  for (auto& [name, a] : AffordedIn(r)) first = std::min(first, a.time);
  return first;
}

Campaign::Campaign(RunSettings settings, std::vector<RunRecord> runs)
    : settings_(std::move(settings)), runs_(std::move(runs)) {
  // Sorting by seed makes the order of the output independent of the order in which runs with
  // different seeds arrive. Runs that share a seed keep the order they were given in.
  std::stable_sort(runs_.begin(), runs_.end(), [](const RunRecord& a, const RunRecord& b) { return a.seed < b.seed; });
  struct Gather {
    CampaignLevel row;
    std::vector<double> tries, triesToClear, time, wonTime, score, coins, reached, offers, first, gaps, bossLife,
        bossWaves;
  };
  // The map is ordered by level, so levels_ comes out ascending; Text relies on that when it takes
  // the last row as the highest level.
  std::map<int, Gather> g;
  std::map<std::string, std::vector<std::pair<double, int>>> afforded;
  for (const RunRecord& r : runs_) {
    for (auto& [level, tries] : TriesByLevel(r)) {
      Gather& x = g[level];
      x.row.level = level;
      // Counts runs, while won.n below counts attempts: a run with three tries here adds 1 to
      // reached and 3 to won.n.
      ++x.row.reached;
      x.tries.push_back(static_cast<double>(tries.size()));
      x.reached.push_back(PlayTimeToReach(r, level));
      for (size_t i = 0; i < tries.size(); ++i) {
        const LevelOutcome& a = *tries[i];
        ++x.row.won.n;
        x.time.push_back(a.time);
        x.score.push_back(static_cast<double>(a.score));
        x.coins.push_back(static_cast<double>(a.coins));
        x.offers.push_back(static_cast<double>(a.offers.size()));
        x.row.offersMax = std::max(x.row.offersMax, static_cast<int>(a.offers.size()));
        if (!a.offers.empty()) x.first.push_back(a.offers.front());
        // Offers at 20, 45 and 80 seconds give a first offer of 20 and gaps of 25 and 35. With one
        // offer or none there is no gap to add.
        for (size_t k = 1; k < a.offers.size(); ++k) x.gaps.push_back(a.offers[k] - a.offers[k - 1]);
        for (const LevelOutcome::Boss& b : a.bosses) {
          x.bossLife.push_back(b.life);
          x.bossWaves.push_back(b.waves);
        }
        if (a.result == "win") {
          ++x.row.won.wins;
          ++x.row.cleared;
          x.wonTime.push_back(a.time);
          // The index starts at 0, so two losses and then a win are stored as 3 tries.
          x.triesToClear.push_back(static_cast<double>(i + 1));
        }
      }
    }
    for (auto& [name, a] : AffordedIn(r)) afforded[name].push_back({a.time, a.level});
  }
  for (auto& [level, x] : g) {
    CampaignLevel row = x.row;
    row.triesMean = MeanOf(x.tries).value;
    row.triesToClearMedian = Quantile(x.triesToClear, 0.5);
    row.timeMedian = Quantile(x.time, 0.5);
    row.wonTimeMedian = Quantile(x.wonTime, 0.5);
    row.scoreMedian = Quantile(x.score, 0.5);
    row.coinsMedian = Quantile(x.coins, 0.5);
    row.reachedMedian = Quantile(x.reached, 0.5);
    row.offersMedian = Quantile(x.offers, 0.5);
    row.firstOfferMedian = Quantile(x.first, 0.5);
    row.offerGapMedian = Quantile(x.gaps, 0.5);
    row.bossLifeMedian = Quantile(x.bossLife, 0.5);
    row.bossWavesMedian = Quantile(x.bossWaves, 0.5);
    levels_.push_back(row);
  }
  std::vector<std::string> names;
  for (auto& [name, list] : afforded) names.push_back(name);
  std::sort(names.begin(), names.end(), UpgradeOrder);
  for (const std::string& name : names) {
    const auto& list = afforded[name];
    Affordable a;
    a.upgrade = name;
    a.runs = static_cast<int64_t>(list.size());
    // Runs that could never buy the upgrade enter as kNever, so the time is a median over all
    // runs: if 4 of 10 could pay, it is kNever. The level median covers only the runs that could.
    // A run adds at most one entry per upgrade, so the subtraction cannot go below zero.
    std::vector<double> times(runs_.size() - list.size(), kNever), levels;
    for (auto [t, l] : list) times.push_back(t), levels.push_back(l);
    a.timeMedian = Quantile(times, 0.5);
    a.levelMedian = Quantile(levels, 0.5);
    affordable_.push_back(a);
  }
}

// Gives each policy name once, in alphabetical order; runs without a policy are left out.
std::vector<std::string> Campaign::Policies() const {
  std::vector<std::string> out;
  for (const RunRecord& r : runs_)
    if (!r.policy.empty() && std::find(out.begin(), out.end(), r.policy) == out.end()) out.push_back(r.policy);
  std::sort(out.begin(), out.end());
  return out;
}

// Builds a new Campaign from the matching runs, so its rows are calculated afresh. The policy is
// added to a copy of the settings, and this object stays as it is.
Campaign Campaign::Only(const std::string& policy) const {
  std::vector<RunRecord> some;
  for (const RunRecord& r : runs_)
    if (r.policy == policy) some.push_back(r);
  RunSettings s = settings_;
  s.extra.push_back("cards " + policy);
  return Campaign(s, std::move(some));
}

// Pools the tries of the levels, so a level with more tries weighs more: 1 of 2 and 9 of 10 give
// 10 of 12, not the average of the two rates.
Rate Campaign::WonAt(int from, int to) const {
  Rate r;
  for (const CampaignLevel& l : levels_)
    if (l.level >= from && l.level <= to) r.wins += l.won.wins, r.n += l.won.n;
  return r;
}

// Here each level weighs the same, however many runs reached it. Levels without a row are skipped,
// and 0 is returned if none lies in the range.
double Campaign::TriesAt(int from, int to) const {
  double sum = 0;
  int n = 0;
  for (const CampaignLevel& l : levels_)
    if (l.level >= from && l.level <= to) sum += l.triesMean, ++n;
  return n ? sum / n : 0;
}

std::string Campaign::Text() const {
  std::vector<uint64_t> seeds;
  std::map<std::string, int> ends;
  for (const RunRecord& r : runs_) {
    seeds.push_back(r.seed);
    // A run that recorded no end is counted as unfinished.
    ++ends[r.campaignEnd.empty() ? "unfinished" : r.campaignEnd];
  }
  std::string o = "campaign: " + std::to_string(runs_.size()) + (runs_.size() == 1 ? " run" : " runs") + " (seeds " +
                  SeedListText(seeds) + "), bot " + settings_.bot;
  for (const std::string& e : settings_.extra) o += ", " + e;
  o += "\nruns ended:";
  // The fixed list sets the order of the ends; the count test comes first because operator[] would
  // add an entry for an absent one.
  for (const char* k : {"done", "stalled", "time", "unfinished"})
    if (ends.count(k)) o += std::string(" ") + k + " " + std::to_string(ends[k]);
  o += " (done: the last level won; stalled: a level lost every try allowed; time: the minutes of play used)\n\n";
  o += "level  reached  cleared  win per try (95% interval)  tries/run  tries to clear  time med  won med"
       "  score med  coins med  reached at  offers max/med  1st offer  offer gap  boss life  boss waves\n";
  for (const CampaignLevel& l : levels_)
    o += Pad(std::to_string(l.level), 5) + Pad(std::to_string(l.reached), 9) + Pad(std::to_string(l.cleared), 9) +
         Pad(PaddedRateText(l.won), 28) + Pad(Fixed(l.triesMean, 2), 11) + Pad(Fixed(l.triesToClearMedian, 0), 16) +
         Pad(Clock(l.timeMedian), 10) + Pad(Clock(l.wonTimeMedian), 9) +
         Pad(std::to_string(std::llround(l.scoreMedian)), 11) + Pad(std::to_string(std::llround(l.coinsMedian)), 11) +
         Pad(TimeText(l.reachedMedian), 12) +
         Pad(std::to_string(l.offersMax) + "/" + Fixed(l.offersMedian, 0), 16) + Pad(Clock(l.firstOfferMedian), 11) +
         Pad(Clock(l.offerGapMedian), 11) + Pad(Clock(l.bossLifeMedian), 11) + Pad(Fixed(l.bossWavesMedian, 0), 12) +
         "\n";
  if (!affordable_.empty()) {
    o += "\npermanent upgrade  runs that could buy it  play time then (median)  at level (median)\n";
    for (const Affordable& a : affordable_)
      o += Pad(a.upgrade, 17) + Pad(std::to_string(a.runs), 24) + Pad(TimeText(a.timeMedian), 25) +
           Pad(Fixed(a.levelMedian, 0), 19) + "\n";
  }
  const auto policies = Policies();
  // A comparison needs at least two policies; with one, the table would repeat the rows above.
  if (policies.size() > 1) {
    o += "\ncard policy      runs  level 1 within 2 tries (95% interval)  win per try: levels 1-2     last 3 levels"
         "           levels cleared (median)\n";
    // The highest level that has a row. With 9 the last three levels are 7 to 9; with 2 the lower
    // bound is held at 1.
    const int last = levels_.empty() ? 1 : levels_.back().level;
    for (const std::string& p : policies) {
      Campaign c = Only(p);
      Rate l1;
      std::vector<double> cleared;
      for (const RunRecord& r : c.runs()) {
        ++l1.n;
        // The bool adds 1 or 0, so the rate is the share of runs that won level 1 within two
        // tries.
        l1.wins += WonWithin(r, 1, 2);
        int n = 0;
        for (const LevelOutcome& a : r.attempts) n += a.result == "win";
        cleared.push_back(n);
      }
      std::string name = p;
      // Pads short names to 12 characters; a longer name keeps its full length and is not cut.
      name.resize(std::max<size_t>(name.size(), 12), ' ');
      o += name + Pad(std::to_string(c.runs().size()), 9) + Pad(PaddedRateText(l1), 39) + Pad(PaddedRateText(c.WonAt(1, 2)), 26) +
           Pad(PaddedRateText(c.WonAt(std::max(1, last - 2), last)), 26) + Pad(Fixed(Quantile(cleared, 0.5), 0), 26) + "\n";
    }
  }
  int failed = 0;
  // A nonzero rc marks a run that gave up. Such runs are still part of the statistics above.
  for (const RunRecord& r : runs_) failed += r.rc != 0;
  if (failed) o += "\n" + std::to_string(failed) + (failed == 1 ? " run" : " runs") + " gave up (see above)\n";
  return o;
}

eng::Json Campaign::ToJson(bool withRuns) const {
  std::vector<uint64_t> seeds;
  for (const RunRecord& r : runs_) seeds.push_back(r.seed);
  eng::Json j = eng::Json::object();
  j["settings"] = settings_.ToJson();
  j["seeds"] = SeedListText(seeds);
  eng::Json levels = eng::Json::array(), afford = eng::Json::array();
  for (const CampaignLevel& l : levels_)
    levels.push_back({{"level", l.level},
                      {"won", RateJson(l.won)},
                      {"reached", l.reached},
                      {"cleared", l.cleared},
                      {"tries_mean", l.triesMean},
                      {"tries_to_clear_median", l.triesToClearMedian},
                      {"time_median", l.timeMedian},
                      {"won_time_median", l.wonTimeMedian},
                      {"score_median", l.scoreMedian},
                      {"coins_median", l.coinsMedian},
                      {"reached_median", NumberOrNull(l.reachedMedian)},
                      {"offers_max", l.offersMax},
                      {"offers_median", l.offersMedian},
                      {"first_offer_median", l.firstOfferMedian},
                      {"offer_gap_median", l.offerGapMedian},
                      {"boss_life_median", l.bossLifeMedian},
                      {"boss_waves_median", l.bossWavesMedian}});
  for (const Affordable& a : affordable_)
    afford.push_back({{"upgrade", a.upgrade}, {"runs", a.runs}, {"time_median", NumberOrNull(a.timeMedian)},
                      {"level_median", a.levelMedian}});
  j["campaign"] = {{"levels", levels}, {"affordable", afford}};
  const auto policies = Policies();
  if (policies.size() > 1) {
    eng::Json by = eng::Json::object();
    // Each part holds a single policy, so the nested call writes no policies of its own and the
    // recursion ends after one step. Only its campaign section is kept, and passing false leaves
    // out the runs.
    for (const std::string& p : policies) by[p] = Only(p).ToJson(false)["campaign"];
    j["policies"] = by;
  }
  // The complete run records are added on request only, since they repeat each attempt behind the
  // statistics.
  if (withRuns) {
    eng::Json runs = eng::Json::array();
    for (const RunRecord& r : runs_) runs.push_back(r.ToJson());
    j["runs"] = runs;
  }
  return j;
}

}  // namespace app::sim
