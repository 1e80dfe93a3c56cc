/*
 * Turns the records of many simulated runs, one per seed, into tables of win rates and medians.
 * Seed lists are parsed from text into ranges, run records are written to and read back from JSON
 * with every number checked for type and range, and an Aggregate groups the attempts of its runs
 * by position in the run and by level. The rows are worked out once, in the constructor, and
 * printed as text or JSON from there. Merging goes back to the runs and builds a new Aggregate,
 * while a Comparison pairs two of them level by level with intervals for the differences.
 */
#include "app/sim/sweep.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "app/decimal.h"
#include "app/sim/text_format.h"

namespace app::sim {

namespace {

// The limit holds for one range and for the whole list: 1-10000000 is accepted, 1-10000001 is
// refused.
constexpr size_t kMaxSeeds = 10'000'000;  // more runs than any sweep needs; stops a typo's billion

std::optional<uint64_t> ParseSeed(const std::string& s) { return ParseDecimal<uint64_t>(s); }

// Medians of whole numbers (scores, coins, stages) print whole.
std::string Whole(double v) { return std::to_string(std::llround(v)); }

// One row of either table. `keyName` names the key ("attempt" or "level"), and `perLevel` picks
// the field that has a meaning there: runs that won the level, or coins earned up to the attempt.
eng::Json StatsJson(const AttemptStats& s, const char* keyName, bool perLevel) {
  eng::Json j = {{keyName, s.key},
                 {"attempts", s.won.n},
                 {"won", RateJson(s.won)},
                 {"time_median", s.timeMedian},
                 {"time_p90", s.timeP90},
                 {"score_median", s.scoreMedian},
                 {"coins_median", s.coinsMedian},
                 {"stage_median", s.stageMedian},
                 {"stages", s.stages}};
  // The constructor of Aggregate fills seedsWon for level rows alone, so an attempt row must not
  // print it.
  if (perLevel)
    j["seeds_won"] = RateJson(s.seedsWon);
  else
    j["earned_median"] = s.earnedMedian;
  return j;
}

// One attempt as the tables see it. The pointer leads into the Aggregate's own runs, so a sample
// is good only while that vector is neither sorted nor resized.
struct Sample {
  const LevelOutcome* attempt;
  int64_t earned;  // coins earned through this attempt of its run (the scores so far)
};

// Builds a row from the attempts that share a key. Results other than "win" count as tries that
// were not won, so "unfinished" lowers the win rate just as "lose" does.
AttemptStats Stats(int key, const std::vector<Sample>& samples) {
  AttemptStats s;
  s.key = key;
  std::vector<double> time, score, coins, earned, stage;
  for (const Sample& x : samples) {
    const LevelOutcome& a = *x.attempt;
    ++s.won.n;
    s.won.wins += a.result == "win";
    time.push_back(a.time);
    score.push_back(static_cast<double>(a.score));
    coins.push_back(static_cast<double>(a.coins));
    earned.push_back(static_cast<double>(x.earned));
    stage.push_back(a.stage);
    // stages[k] counts the attempts that ended at stage k + 1, and a stage below 1 is counted as
    // 1. The list grows to the highest stage seen: attempts ending at stages 1, 3 and 3 give {1,
    // 0, 2}, printed as 1/0/2.
    int st = std::max(1, a.stage);
    if (static_cast<int>(s.stages.size()) < st) s.stages.resize(static_cast<size_t>(st), 0);
    ++s.stages[static_cast<size_t>(st - 1)];
  }
  // Quantile takes its values by copy and sorts the copy, so `time` can be used twice and in any
  // order.
  s.timeMedian = Quantile(time, 0.5);
  s.timeP90 = Quantile(time, 0.9);
  s.scoreMedian = Quantile(score, 0.5);
  s.coinsMedian = Quantile(coins, 0.5);
  s.earnedMedian = Quantile(earned, 0.5);
  s.stageMedian = Quantile(stage, 0.5);
  return s;
}

std::string StageText(const std::vector<int64_t>& stages) {
  std::string o;
  for (size_t i = 0; i < stages.size(); ++i) o += (i ? "/" : "") + std::to_string(stages[i]);
  return o.empty() ? "-" : o;
}

std::string IntervalText(const Rate& r) {
  Interval ci = r.Ci();
  return Pad(Percent(ci.low), 6) + " - " + Pad(Percent(ci.high), 6);
}

}  // namespace

eng::Json RateJson(const Rate& r) {
  Interval ci = r.Ci();
  return {{"wins", r.wins}, {"n", r.n}, {"rate", r.Value()}, {"low", ci.low}, {"high", ci.high}};
}

// Joins neighbours into ranges without changing the order given: 1, 2, 3, 7 becomes 1-3 and 7,
// while 3, 2, 1 stays three ranges.
SeedList::SeedList(const std::vector<uint64_t>& seeds) {
  for (uint64_t s : seeds) {
    // The test against UINT64_MAX comes first because last + 1 would wrap to 0 there, and a
    // following seed 0 would be taken for its neighbour.
    if (!ranges_.empty() && ranges_.back().last != UINT64_MAX && ranges_.back().last + 1 == s) {
      // Only the newest range grows, so no entry of starts_ has to move; the total size must grow
      // along with it.
      ++ranges_.back().last;
      ++size_;
    } else {
      Add(s, s);
    }
  }
}

// Needs first <= last, since the count is an unsigned difference. starts_ takes the size before
// this range is added, which is the index of the range's first seed; the size must therefore be
// raised last.
void SeedList::Add(uint64_t first, uint64_t last) {
  starts_.push_back(size_);
  ranges_.push_back({first, last});
  size_ += static_cast<size_t>(last - first) + 1;
}

// Finds the seed at index i without listing them; i must be below the size. upper_bound gives the
// first range that starts after i, and the one before it holds i. For 1-5,9 starts_ is {0, 5}:
// index 4 falls in the first range and gives 1 + 4 = 5, index 5 falls in the second and gives 9.
uint64_t SeedList::operator[](size_t i) const {
  size_t r = static_cast<size_t>(std::upper_bound(starts_.begin(), starts_.end(), i) - starts_.begin()) - 1;
  return ranges_[r].first + (i - starts_[r]);
}

std::vector<uint64_t> SeedList::Expand() const {
  std::vector<uint64_t> out;
  out.reserve(size_);
  for (const Range& r : ranges_)
    for (uint64_t s = r.first;; ++s) {
      // The end is tested after the push and before the increment: with a range that ends at
      // UINT64_MAX, a loop condition s <= last would hold forever.
      out.push_back(s);
      if (s == r.last) break;
    }
  return out;
}

// Reads the list part by part, keeping the order given, so 5,1-3 runs seed 5 first. On failure
// `error` holds the reason and nothing is returned; on success `error` is left untouched.
std::optional<SeedList> ParseSeedList(const std::string& text, std::string& error) {
  SeedList seeds;
  std::vector<SeedList::Range> given;
  size_t start = 0;
  auto fail = [&](const std::string& why) {
    error = "--seeds takes A-B or a list such as 1-5,9 (" + why + ")";
    return std::nullopt;
  };
  if (text.empty()) return fail("none given");
  // The condition allows start == size so that the empty part after a trailing comma is still
  // examined instead of being dropped silently.
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    std::string part = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    size_t dash = part.find('-');
    // Without a dash, substr(0, npos) is the whole part, and the single seed becomes a range from
    // itself to itself.
    auto a = ParseSeed(part.substr(0, dash));
    auto b = dash == std::string::npos ? a : ParseSeed(part.substr(dash + 1));
    if (!a || !b) return fail("'" + part + "' is not a seed or a range of seeds");
    // Must stand before the size checks: they subtract unsigned numbers, and a backwards range
    // would wrap to a huge count.
    if (*b < *a) return fail("'" + part + "' runs backwards");
    // The first test bounds the range by itself, so the sum in the second cannot overflow. The
    // difference is one less than the number of seeds, hence >= and not >.
    if (*b - *a >= kMaxSeeds || seeds.size() + (*b - *a) >= kMaxSeeds)
      return fail("at most " + std::to_string(kMaxSeeds) + " seeds");
    seeds.Add(*a, *b);
    // A second copy of the ranges, to be sorted for the overlap check while `seeds` keeps the
    // order of the command line.
    given.push_back({*a, *b});
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  // Overlaps are found among the ranges, not by listing every seed.
  std::sort(given.begin(), given.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  // Once sorted by first seed, comparing neighbours is enough: if each range starts after the one
  // before it ends, no two can meet. For 1-5,3-9 the message names seed 3.
  for (size_t i = 1; i < given.size(); ++i)
    if (given[i].first <= given[i - 1].last) return fail("seed " + std::to_string(given[i].first) + " is named twice");
  return seeds;
}

// The reverse of ParseSeedList, but sorted: 9, 1, 2, 3 gives 1-3,9. A seed present twice does not
// extend a range and is printed twice.
std::string SeedListText(std::vector<uint64_t> seeds) {
  std::sort(seeds.begin(), seeds.end());
  std::string o;
  for (size_t i = 0; i < seeds.size();) {
    size_t j = i;
    while (j + 1 < seeds.size() && seeds[j + 1] == seeds[j] + 1) ++j;
    o += (o.empty() ? "" : ",") + std::to_string(seeds[i]);
    if (j > i) o += "-" + std::to_string(seeds[j]);
    i = j + 1;
  }
  return o;
}

// Fields at their plain values are left out, and FromJson puts the same defaults back. A campaign
// is recognised by its end: with one set, the attempts are written with their campaign fields.
eng::Json RunRecord::ToJson() const {
  eng::Json list = eng::Json::array();
  // The free function needs its full name, because a bare ToJson in here would find this member
  // instead.
  for (const LevelOutcome& l : attempts)
    list.push_back(campaignEnd.empty() ? app::sim::ToJson(l) : CampaignJson(l));
  eng::Json j = {{"seed", seed}, {"attempts", list}};
  if (!campaignEnd.empty()) j["end"] = campaignEnd;
  // The comma keeps both assignments under the one condition: the novice is written only together
  // with its policy.
  if (!policy.empty()) j["policy"] = policy, j["novice"] = novice;
  if (rc != 0) {
    j["rc"] = rc;
    j["message"] = message;
  }
  return j;
}

namespace {

// A document's field, checked by type and range before use: a document may come from anywhere.
struct FieldCheck {
  // The caller's own string, so the first failed check leaves its message where the caller of
  // FromJson reads it.
  std::string& error;
  // Returns false so that a check can report and leave in one statement.
  bool Fail(const std::string& field, const std::string& what) {
    error = "field '" + field + "': " + what;
    return false;
  }
  // Reads a whole number within min and max into `out`. A missing field takes the fallback if
  // there is one and is an error otherwise; a field that is present must be good even when it has
  // a fallback. `path` serves the message only, as in "seed 7.attempts[2].score".
  bool Int(const eng::Json& obj, const char* name, const std::string& path, int64_t min, int64_t max, int64_t& out,
           std::optional<int64_t> fallback = std::nullopt) {
    std::string field = path.empty() ? name : path + "." + name;
    auto it = obj.find(name);
    if (it == obj.end()) {
      if (fallback) return out = *fallback, true;
      return Fail(field, "missing");
    }
    if (!it->is_number_integer()) return Fail(field, "expected a whole number");
    // The JSON library keeps non-negative numbers from a text as unsigned 64-bit. They are
    // compared as such, since a value above INT64_MAX read as signed would turn negative. That
    // branch checks the upper bound only, so the lower one is tested again below: with min 1, a 0
    // passes here and fails there.
    bool ok = it->is_number_unsigned() ? max >= 0 && it->get<uint64_t>() <= static_cast<uint64_t>(max)
                                       : it->get<int64_t>() >= min && it->get<int64_t>() <= max;
    if (!ok || it->get<int64_t>() < min)
      return Fail(field, "must be between " + std::to_string(min) + " and " + std::to_string(max));
    out = it->get<int64_t>();
    return true;
  }
  // The same rules as Int for a missing field; which words are allowed is for the caller to check.
  bool Text(const eng::Json& obj, const char* name, const std::string& path, std::string& out,
            std::optional<std::string> fallback = std::nullopt) {
    std::string field = path.empty() ? name : path + "." + name;
    auto it = obj.find(name);
    if (it == obj.end()) {
      if (fallback) return out = *fallback, true;
      return Fail(field, "missing");
    }
    if (!it->is_string()) return Fail(field, "expected text");
    out = it->get<std::string>();
    return true;
  }
};

// Each of these limits fits a 32-bit int, which the casts to int further down rely on. The stage
// limit also bounds the list of counts that Stats sizes by the highest stage.
constexpr int64_t kMaxLevel = 100'000'000, kMaxStage = 1000, kMaxWaves = 1'000'000'000;
constexpr int64_t kMaxGrade = 1000;  // far past the 32-bit prices
constexpr double kMaxTime = 1e8;  // seconds: longer than any run --max-minutes allows

// Shared by the offers and the bosses' life times.
bool Seconds(FieldCheck& check, const eng::Json& v, const std::string& field, double& out) {
  // Written as a negated "inside the range" so that a NaN, for which every comparison is false, is
  // refused too.
  if (!v.is_number() || !(v.get<double>() >= 0 && v.get<double>() <= kMaxTime))
    return check.Fail(field, "expected seconds from 0 to " + std::to_string(static_cast<int64_t>(kMaxTime)));
  out = v.get<double>();
  return true;
}

// A campaign's fields of an attempt, where present.
bool ReadCampaignFields(FieldCheck& check, const eng::Json& a, const std::string& path, LevelOutcome& l) {
  // The element is appended first and filled by the check. A failure can leave a half-read outcome
  // behind, which does no harm because the caller then drops the whole record.
  if (auto it = a.find("offers"); it != a.end()) {
    if (!it->is_array()) return check.Fail(path + ".offers", "expected a list of seconds");
    for (size_t k = 0; k < it->size(); ++k)
      if (!Seconds(check, (*it)[k], path + ".offers[" + std::to_string(k) + "]", l.offers.emplace_back())) return false;
  }
  if (!check.Int(a, "coins_before", path, 0, INT64_MAX, l.coinsBefore, 0)) return false;
  if (auto it = a.find("grades"); it != a.end()) {
    if (!it->is_array() || it->size() != 2) return check.Fail(path + ".grades", "expected two whole numbers");
    int64_t damage = 1, speed = 1;
    // Int looks fields up by name, so the two-element list is wrapped in an object. That also
    // gives the message a readable field, such as grades.damage.
    eng::Json g = {{"damage", (*it)[0]}, {"speed", (*it)[1]}};
    if (!check.Int(g, "damage", path + ".grades", 1, kMaxGrade, damage) ||
        !check.Int(g, "speed", path + ".grades", 1, kMaxGrade, speed))
      return false;
    l.damageGrade = static_cast<int>(damage);
    l.speedGrade = static_cast<int>(speed);
  }
  if (auto it = a.find("bosses"); it != a.end()) {
    if (!it->is_array()) return check.Fail(path + ".bosses", "expected a list");
    for (size_t k = 0; k < it->size(); ++k) {
      const eng::Json& b = (*it)[k];
      const std::string at = path + ".bosses[" + std::to_string(k) + "]";
      LevelOutcome::Boss boss;
      int64_t waves = 0;
      // The presence tests must come before b["killed"]: on a constant JSON object, [] may only be
      // used with a key that exists.
      if (!b.is_object() || !b.contains("life") || !b.contains("killed") || !b["killed"].is_boolean())
        return check.Fail(at, "expected life, waves and killed");
      if (!Seconds(check, b["life"], at + ".life", boss.life) || !check.Int(b, "waves", at, 0, kMaxWaves, waves, 0))
        return false;
      boss.waves = static_cast<int>(waves);
      boss.killed = b["killed"].get<bool>();
      l.bosses.push_back(boss);
    }
  }
  return true;
}

}  // namespace

// Reads one run back, whole or not at all: the first bad field ends it with a message. The
// attempts may stand under "attempts" or, when that key is absent, under "levels".
std::optional<RunRecord> RunRecord::FromJson(const eng::Json& j, std::string& error) {
  RunRecord r;
  const char* listKey = j.is_object() && j.contains("attempts") ? "attempts" : "levels";
  if (!j.is_object() || !j.contains("seed") || !j["seed"].is_number_unsigned() || !j.contains(listKey) ||
      !j[listKey].is_array()) {
    error = "a run's record needs a seed and its list of attempts";
    return std::nullopt;
  }
  r.seed = j["seed"].get<uint64_t>();
  FieldCheck check{error};
  const std::string at = "seed " + std::to_string(r.seed);
  // Int writes 64-bit values, so rc, level, stage and waves go through locals and are narrowed
  // only after their range is known. A record without "rc" is a run that ended well, as ToJson
  // omits the 0.
  int64_t rc = 0;
  if (!check.Int(j, "rc", at, 0, 3, rc, 0) || !check.Text(j, "message", at, r.message, "")) return std::nullopt;
  r.rc = static_cast<int>(rc);
  if (!check.Text(j, "end", at, r.campaignEnd, "") || !check.Text(j, "policy", at, r.policy, "")) return std::nullopt;
  if (j.contains("novice")) r.novice = j["novice"];
  const eng::Json& list = j[listKey];
  for (size_t i = 0; i < list.size(); ++i) {
    const eng::Json& a = list[i];
    const std::string path = at + "." + listKey + "[" + std::to_string(i) + "]";
    // Result, level and time have no sensible default, so an attempt without them is refused;
    // stage, waves, score and coins fall back to 1, 0, 0 and 0.
    if (!a.is_object() || !a.contains("level") || !a.contains("result") || !a.contains("time")) {
      error = "an attempt of seed " + std::to_string(r.seed) + " lacks its level, result or time";
      return std::nullopt;
    }
    LevelOutcome l;
    int64_t level = 0, stage = 1, waves = 0;
    if (!check.Int(a, "level", path, 1, kMaxLevel, level) || !check.Text(a, "result", path, l.result) ||
        !check.Int(a, "stage", path, 1, kMaxStage, stage, 1) || !check.Int(a, "waves", path, 0, kMaxWaves, waves, 0) ||
        !check.Int(a, "score", path, 0, INT64_MAX, l.score, 0) || !check.Int(a, "coins", path, 0, INT64_MAX, l.coins, 0))
      return std::nullopt;
    if (l.result != "win" && l.result != "lose" && l.result != "unfinished") {
      check.Fail(path + ".result", "expected \"win\", \"lose\" or \"unfinished\"");
      return std::nullopt;
    }
    const eng::Json& t = a["time"];
    if (!t.is_number() || !(t.get<double>() >= 0 && t.get<double>() <= kMaxTime)) {
      check.Fail(path + ".time", "expected seconds from 0 to " + std::to_string(static_cast<int64_t>(kMaxTime)));
      return std::nullopt;
    }
    l.level = static_cast<int>(level);
    l.stage = static_cast<int>(stage);
    l.waves = static_cast<int>(waves);
    l.time = t.get<double>();
    if (!ReadCampaignFields(check, a, path, l)) return std::nullopt;
    r.attempts.push_back(l);
  }
  return r;
}

eng::Json RunSettings::ToJson() const { return {{"bot", bot}, {"levels", levels}, {"extra", extra}}; }

// The 95% Wilson score interval of a win rate. Unlike the plain normal interval it keeps a width
// at 0% and 100%: 10 wins of 10 give about 72% to 100%, and 0 of 10 about 0% to 28%. With no tries
// there is no rate, and a default Interval is returned.
Interval Wilson(int64_t wins, int64_t n) {
  if (n <= 0) return {};
  constexpr double z = 1.959963984540054;
  const double nn = static_cast<double>(n), p = static_cast<double>(wins) / nn, z2 = z * z;
  const double centre = p + z2 / (2 * nn);
  const double spread = z * std::sqrt(p * (1 - p) / nn + z2 / (4 * nn * nn));
  const double denom = 1 + z2 / nn;
  // The bounds lie within 0 and 1 by the formula; the clamps take off what rounding may add.
  return {std::max(0.0, (centre - spread) / denom), std::min(1.0, (centre + spread) / denom)};
}

// Interval for b's rate minus a's, by Newcombe's method: the distances from each rate to the end
// of its own interval are combined as a root of squares. The low end uses b's low and a's high
// side, the high end the opposite. Two rates of 0.5, each with an interval of 0.2 to 0.8, give 0
// with about 0.42 either way.
Interval DifferenceInterval(const Rate& a, const Rate& b) {
  const double pa = a.Value(), pb = b.Value(), d = pb - pa;
  const Interval ia = a.Ci(), ib = b.Ci();
  return {std::max(-1.0, d - std::sqrt((pb - ib.low) * (pb - ib.low) + (ia.high - pa) * (ia.high - pa))),
          std::min(1.0, d + std::sqrt((ib.high - pb) * (ib.high - pb) + (pa - ia.low) * (pa - ia.low)))};
}

// Nearest-rank quantile: the result is one of the values, never a mean of two. For 10, 20, 30, 40
// the median has rank 2 and is 20, and q = 0.9 has rank ceil(3.6) = 4 and is 40. The clamp covers
// q = 0, whose rank would be 0; an empty list gives 0.
double Quantile(std::vector<double> values, double q) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  auto rank = static_cast<size_t>(std::ceil(q * static_cast<double>(values.size())));
  return values[std::clamp<size_t>(rank, 1, values.size()) - 1];
}

Aggregate::Aggregate(RunSettings settings, std::vector<RunRecord> runs)
    : settings_(std::move(settings)), runs_(std::move(runs)) {
  // Sorting has to come before the loops below, which keep pointers into runs_. It also makes the
  // order of the runs independent of the order in which they were handed in.
  std::stable_sort(runs_.begin(), runs_.end(), [](const RunRecord& a, const RunRecord& b) { return a.seed < b.seed; });
  std::map<int, std::vector<Sample>> attempts, levels;
  std::map<int, int64_t> seedsWon;
  for (const RunRecord& r : runs_) {
    // A running sum within one run: scores of 100, 50 and 30 give 100, 150 and 180 for its three
    // attempts.
    int64_t earned = 0;
    // A set, so a run that wins the same level more than once counts once among the runs that won
    // it.
    std::set<int> won;
    for (size_t i = 0; i < r.attempts.size(); ++i) {
      const LevelOutcome& a = r.attempts[i];
      earned += a.score;
      // Keyed by position from 1. A run with fewer attempts adds nothing to the later rows, so
      // their number of tries shrinks.
      attempts[static_cast<int>(i + 1)].push_back({&a, earned});
      levels[a.level].push_back({&a, earned});
      if (a.result == "win") won.insert(a.level);
    }
    for (int l : won) ++seedsWon[l];
  }
  for (auto& [k, v] : attempts) byAttempt_.push_back(Stats(k, v));
  for (auto& [k, v] : levels) {
    byLevel_.push_back(Stats(k, v));
    // The rate is out of all runs, including those that never reached the level. A level nobody
    // won gets its 0 from the map's default value.
    byLevel_.back().seedsWon = {seedsWon[k], static_cast<int64_t>(runs_.size())};
  }
}

// The first line must stay a summary of its own, ended by the first newline: Comparison::Text cuts
// it out for its heading.
std::string Aggregate::Text() const {
  std::vector<uint64_t> seeds;
  for (const RunRecord& r : runs_) seeds.push_back(r.seed);
  std::string o = std::to_string(runs_.size()) + (runs_.size() == 1 ? " run" : " runs") + " (seeds " +
                  SeedListText(seeds) + "), bot " + settings_.bot + ", " + std::to_string(settings_.levels) +
                  (settings_.levels == 1 ? " attempt" : " attempts") + " each";
  for (const std::string& e : settings_.extra) o += ", " + e;
  o += "\n\n";
  const std::string head = "  runs    won  win rate   95% interval   time med   time p90  score med  coins med";
  o += "attempt" + head + "  earned med  stage med  stages 1/2/..\n";
  for (const AttemptStats& s : byAttempt_)
    o += Pad(std::to_string(s.key), 7) + Pad(std::to_string(s.won.n), 6) + Pad(std::to_string(s.won.wins), 7) +
         Pad(Percent(s.won.Value()), 10) + "  " + IntervalText(s.won) + Pad(Clock(s.timeMedian), 11) +
         Pad(Clock(s.timeP90), 11) + Pad(Whole(s.scoreMedian), 11) + Pad(Whole(s.coinsMedian), 11) +
         Pad(Whole(s.earnedMedian), 12) + Pad(Whole(s.stageMedian), 11) + "  " + StageText(s.stages) + "\n";
  o += "\nlevel  tries    won  win rate   95% interval   time med   time p90  score med  coins med"
       "  stage med  runs that won it (95% interval)\n";
  for (const AttemptStats& s : byLevel_)
    o += Pad(std::to_string(s.key), 5) + Pad(std::to_string(s.won.n), 7) + Pad(std::to_string(s.won.wins), 7) +
         Pad(Percent(s.won.Value()), 10) + "  " + IntervalText(s.won) + Pad(Clock(s.timeMedian), 11) +
         Pad(Clock(s.timeP90), 11) + Pad(Whole(s.scoreMedian), 11) + Pad(Whole(s.coinsMedian), 11) +
         Pad(Whole(s.stageMedian), 11) + "  " + std::to_string(s.seedsWon.wins) + " of " +
         std::to_string(s.seedsWon.n) + ", " + Percent(s.seedsWon.Value()) + " (" + IntervalText(s.seedsWon) +
         ")\n";
  int failed = 0;
  for (const RunRecord& r : runs_) failed += r.rc != 0;
  if (failed) o += "\n" + std::to_string(failed) + (failed == 1 ? " run" : " runs") + " gave up (see above)\n";
  return o;
}

// Without the runs the document holds the tables alone, and FromJson cannot read it back, since it
// rebuilds the tables from the runs.
eng::Json Aggregate::ToJson(bool withRuns) const {
  std::vector<uint64_t> seeds;
  for (const RunRecord& r : runs_) seeds.push_back(r.seed);
  eng::Json j = eng::Json::object();
  j["settings"] = settings_.ToJson();
  j["seeds"] = SeedListText(seeds);
  eng::Json a = eng::Json::array(), l = eng::Json::array();
  for (const AttemptStats& s : byAttempt_) a.push_back(StatsJson(s, "attempt", false));
  for (const AttemptStats& s : byLevel_) l.push_back(StatsJson(s, "level", true));
  j["by_attempt"] = a;
  j["by_level"] = l;
  if (withRuns) {
    eng::Json runs = eng::Json::array();
    for (const RunRecord& r : runs_) runs.push_back(r.ToJson());
    j["runs"] = runs;
  }
  return j;
}

// Takes either an aggregate with its list of runs or the summary of a single run, told apart by
// "runs" and a "seed" at the top. Tables in the document are ignored and computed afresh.
std::optional<Aggregate> Aggregate::FromJson(const eng::Json& j, std::string& error) {
  if (!j.is_object() || !j.contains("settings") || !j["settings"].is_object()) {
    error = "not the JSON of cubefall simulate (no settings)";
    return std::nullopt;
  }
  RunSettings s;
  const eng::Json& js = j["settings"];
  FieldCheck check{error};
  int64_t levels = 0;
  if (!check.Text(js, "bot", "settings", s.bot) || !check.Int(js, "levels", "settings", 1, 100000, levels))
    return std::nullopt;
  s.levels = static_cast<int>(levels);
  if (js.contains("extra")) {
    // The comma runs Fail for its message and then returns nullopt, as its false cannot become an
    // empty optional by itself.
    if (!js["extra"].is_array()) return check.Fail("settings.extra", "expected a list of texts"), std::nullopt;
    for (const eng::Json& e : js["extra"]) {
      if (!e.is_string()) return check.Fail("settings.extra", "expected a list of texts"), std::nullopt;
      s.extra.push_back(e.get<std::string>());
    }
  }
  std::vector<RunRecord> runs;
  if (j.contains("runs") && j["runs"].is_array()) {
    for (const eng::Json& r : j["runs"]) {
      auto rec = RunRecord::FromJson(r, error);
      if (!rec) return std::nullopt;
      runs.push_back(*rec);
    }
  } else if (j.contains("seed")) {
    auto rec = RunRecord::FromJson(j, error);  // one run's own summary
    if (!rec) return std::nullopt;
    runs.push_back(*rec);
  } else {
    error = "the document carries no runs (made with --json?)";
    return std::nullopt;
  }
  return Aggregate(s, std::move(runs));
}

namespace {

// Per level number, the plain and the variant rows (a level only one of them reached counts as
// no try and no win for the other).
struct LevelPair {
  int level;
  AttemptStats plain, variant;
};

// Joins the level rows of both aggregates, in ascending order of level.
std::vector<LevelPair> Pairs(const Aggregate& a, const Aggregate& b) {
  std::map<int, LevelPair> m;
  auto add = [&](const Aggregate& agg, bool isPlain) {
    for (const AttemptStats& s : agg.byLevel()) {
      // try_emplace adds an empty pair for a new level and otherwise returns the one already
      // there, so the second pass does not wipe the plain row.
      LevelPair& p = m.try_emplace(s.key, LevelPair{s.key, {}, {}}).first->second;
      (isPlain ? p.plain : p.variant) = s;
    }
  };
  add(a, true);
  add(b, false);
  std::vector<LevelPair> out;
  for (auto& [k, p] : m) {
    // Set for both sides because a level missing from one has an empty row: its share of runs then
    // reads 0 of all its runs, not 0 of 0. The tries stay at 0, as there were none.
    p.plain.seedsWon.n = static_cast<int64_t>(a.runs().size());
    p.variant.seedsWon.n = static_cast<int64_t>(b.runs().size());
    out.push_back(p);
  }
  return out;
}

std::string SignedPercent(double v) { return (v > 0 ? "+" : "") + Percent(v); }

}  // namespace

std::string Comparison::Text() const {
  std::string o = "plain:   " + plain_.Text().substr(0, plain_.Text().find('\n')) + "\n";
  std::string extra;
  for (const std::string& e : variant_.settings().extra) extra += (extra.empty() ? "" : ", ") + e;
  o += "variant: " + extra + "\n\n";
  o += "level   runs that won it: plain  variant  difference  95% interval      per try: plain  variant  difference"
       "  95% interval\n";
  for (const LevelPair& p : Pairs(plain_, variant_)) {
    // The plain rate goes first, so a positive difference means that the variant wins more.
    Interval dr = DifferenceInterval(p.plain.seedsWon, p.variant.seedsWon);
    Interval dt = DifferenceInterval(p.plain.won, p.variant.won);
    o += Pad(std::to_string(p.level), 5) + Pad(Percent(p.plain.seedsWon.Value()), 26) +
         Pad(Percent(p.variant.seedsWon.Value()), 9) +
         Pad(SignedPercent(p.variant.seedsWon.Value() - p.plain.seedsWon.Value()), 12) + "  " +
         Pad(SignedPercent(dr.low), 7) + " - " + Pad(SignedPercent(dr.high), 7) + Pad(Percent(p.plain.won.Value()), 21) +
         Pad(Percent(p.variant.won.Value()), 9) + Pad(SignedPercent(p.variant.won.Value() - p.plain.won.Value()), 12) +
         "  " + Pad(SignedPercent(dt.low), 7) + " - " + Pad(SignedPercent(dt.high), 7) + "\n";
  }
  return o;
}

// Rates and differences are fractions here, not percentages. Both sides come without their runs,
// so this document cannot serve as input for a merge.
eng::Json Comparison::ToJson() const {
  eng::Json diff = eng::Json::array();
  for (const LevelPair& p : Pairs(plain_, variant_)) {
    auto one = [](const Rate& a, const Rate& b) {
      Interval d = DifferenceInterval(a, b);
      return eng::Json{{"plain", a.Value()}, {"variant", b.Value()}, {"difference", b.Value() - a.Value()},
                       {"low", d.low}, {"high", d.high}};
    };
    diff.push_back({{"level", p.level}, {"runs_won", one(p.plain.seedsWon, p.variant.seedsWon)},
                    {"won_per_try", one(p.plain.won, p.variant.won)}});
  }
  return {{"plain", plain_.ToJson(false)}, {"variant", variant_.ToJson(false)}, {"difference", diff}};
}

// Medians of parts cannot be combined into a median of the whole, so the runs are collected and
// aggregated again. Every part must have the settings of the first, and a seed may occur once
// only, within a part as well as across them; otherwise one run would be counted twice.
std::optional<Aggregate> Aggregate::Merge(const std::vector<Aggregate>& parts, std::string& error) {
  if (parts.empty()) {
    error = "nothing to merge";
    return std::nullopt;
  }
  std::vector<RunRecord> runs;
  std::set<uint64_t> seen;
  for (const Aggregate& p : parts) {
    if (!(p.settings_ == parts[0].settings_)) {
      error = "the runs were made with different settings (bot, levels, --set or --life-start)";
      return std::nullopt;
    }
    for (const RunRecord& r : p.runs_) {
      if (!seen.insert(r.seed).second) {
        error = "seed " + std::to_string(r.seed) + " appears more than once";
        return std::nullopt;
      }
      runs.push_back(r);
    }
  }
  return Aggregate(parts[0].settings_, std::move(runs));
}

}  // namespace app::sim
