// Many seeds at once: the seed list, the statistics, the aggregate and its merge, and the
// worker processes giving the same aggregate whatever their number.
#include <gtest/gtest.h>

#include "app/sim/report.h"
#include "app/sim/sweep.h"
#include "app/sim/workers.h"
#include "../support/run_records.h"

using namespace app::sim;

TEST(Sweep, SeedListsInEveryForm) {
  std::string error0;
  struct Case {
    std::string text;
    std::vector<uint64_t> seeds;
  };
  for (const Case& c : std::vector<Case>{{"7", {7}}, {"1-4", {1, 2, 3, 4}}, {"9,1-2,5", {9, 1, 2, 5}}, {"0-0", {0}}}) {
    std::string error;
    auto got = ParseSeedList(c.text, error);
    ASSERT_TRUE(got) << c.text << ": " << error;
    EXPECT_EQ(*got, c.seeds) << c.text;
  }
  // The widest list is held as its ranges: no seed is listed before it runs.
  auto wide = ParseSeedList("0-9999998", error0);
  ASSERT_TRUE(wide) << error0;
  EXPECT_EQ(wide->size(), 9999999u);
  EXPECT_EQ((*wide)[9999998], 9999998u);
  for (const char* bad : {"", "1-", "-3", "1,,2", "a", "3-1", "1-0xff", "0-99999999999", "1-5,3", "9,2-20,30-40"}) {
    std::string error;
    EXPECT_FALSE(ParseSeedList(bad, error)) << bad;
    EXPECT_NE(error.find("--seeds"), std::string::npos) << bad;
  }
  EXPECT_EQ(SeedListText({5, 1, 2, 3, 9, 10}), "1-3,5,9-10");
}

TEST(Sweep, WilsonIntervalsOfKnownCases) {
  struct Case {
    int64_t wins, n;
    double low, high;
  };
  for (const Case& c : std::vector<Case>{{0, 10, 0.0, 0.2775}, {5, 10, 0.2366, 0.7634}, {10, 10, 0.7225, 1.0},
                                         {0, 0, 0.0, 1.0}}) {
    Interval i = Wilson(c.wins, c.n);
    EXPECT_NEAR(i.low, c.low, 5e-5) << c.wins << " of " << c.n;
    EXPECT_NEAR(i.high, c.high, 5e-5) << c.wins << " of " << c.n;
  }
  // Newcombe's worked case: 56 of 70 against 48 of 80.
  Interval d = DifferenceInterval({56, 70}, {48, 80});
  EXPECT_NEAR(d.low, -0.3339, 5e-4);
  EXPECT_NEAR(d.high, -0.0524, 5e-4);
}

namespace {

// An attempt with its score, the coins after it and the stage it reached.
LevelOutcome Ended(int level, const char* result, double time, int64_t score, int64_t coins, int stage) {
  LevelOutcome l = testing_support::Attempt(level, result, time);
  l.score = score;
  l.coins = coins;
  l.stage = stage;
  return l;
}

// Three runs of two attempts: a win then a loss at level 2, two losses, a loss then a win.
std::vector<RunRecord> ThreeRuns() {
  using testing_support::Record;
  return {Record(3, {Ended(1, "lose", 20, 100, 100, 1), Ended(1, "win", 90, 900, 1000, 4)}, "", ""),
          Record(1, {Ended(1, "win", 80, 800, 800, 4), Ended(2, "lose", 30, 50, 850, 2)}, "", ""),
          Record(2, {Ended(1, "lose", 10, 40, 40, 1), Ended(1, "lose", 12, 60, 100, 1)}, "", "")};
}

}  // namespace

TEST(Sweep, AggregatePerAttemptAndPerLevel) {
  Aggregate a({"novice", 2, {}}, ThreeRuns());
  ASSERT_EQ(a.byAttempt().size(), 2u);
  const AttemptStats& first = a.byAttempt()[0];
  EXPECT_EQ(first.won.wins, 1);
  EXPECT_EQ(first.won.n, 3);
  EXPECT_EQ(first.timeMedian, 20);
  EXPECT_EQ(first.timeP90, 80);
  EXPECT_EQ((first.stages), (std::vector<int64_t>{2, 0, 0, 1}));
  // Earned counts the scores of the run so far, whatever was spent.
  EXPECT_EQ(a.byAttempt()[1].earnedMedian, 850);

  ASSERT_EQ(a.byLevel().size(), 2u);
  const AttemptStats& one = a.byLevel()[0];
  EXPECT_EQ(one.key, 1);
  EXPECT_EQ(one.won.n, 5);
  EXPECT_EQ(one.won.wins, 2);
  EXPECT_EQ(one.seedsWon.wins, 2);
  EXPECT_EQ(one.seedsWon.n, 3);
  EXPECT_EQ(a.byLevel()[1].seedsWon.wins, 0);
  EXPECT_EQ(a.runs().front().seed, 1u);
  EXPECT_NE(a.Text().find("3 runs (seeds 1-3), bot novice, 2 attempts each"), std::string::npos) << a.Text();
}

TEST(Sweep, MergedPartsGiveTheWholeAndRefuseMismatches) {
  std::vector<RunRecord> runs = ThreeRuns();
  Aggregate whole({"novice", 2, {}}, runs);
  std::string error;
  auto left = Aggregate::FromJson(Aggregate({"novice", 2, {}}, {runs[0]}).ToJson(), error);
  auto right = Aggregate::FromJson(Aggregate({"novice", 2, {}}, {runs[1], runs[2]}).ToJson(), error);
  ASSERT_TRUE(left && right) << error;
  auto merged = Aggregate::Merge({*right, *left}, error);
  ASSERT_TRUE(merged) << error;
  EXPECT_EQ(eng::JsonText(merged->ToJson()), eng::JsonText(whole.ToJson()));
  EXPECT_EQ(merged->Text(), whole.Text());

  EXPECT_FALSE(Aggregate::Merge({*left, *left}, error));
  EXPECT_NE(error.find("seed 3 appears more than once"), std::string::npos) << error;
  EXPECT_FALSE(Aggregate::Merge({*left, Aggregate({"steady", 2, {}}, {runs[1]})}, error));
  EXPECT_NE(error.find("different settings"), std::string::npos) << error;
  EXPECT_FALSE(Aggregate::FromJson(eng::ParseJson(R"({"settings":{"bot":"novice","levels":2}})"), error));
}

// A document may come from anywhere: each field is checked by type and range, and a bad one is
// named, never taken (a huge stage would size a table by it).
TEST(Sweep, MergeDocumentsAreCheckedFieldByField) {
  struct Case {
    std::string doc;
    const char* field;
  };
  const std::string run = R"("runs":[{"seed":1,"attempts":[{"level":1,"result":"win","time":3)";
  const Case cases[] = {
      {R"({"settings":{"bot":1},"seed":1,"attempts":[]})", "settings.bot': expected text"},
      {R"({"settings":{"bot":"steady","levels":"2"},"seed":1,"attempts":[]})", "settings.levels': expected a whole number"},
      {R"({"settings":{"bot":"steady","levels":1,"extra":[3]},"seed":1,"attempts":[]})", "settings.extra'"},
      {R"({"settings":{"bot":"steady","levels":1},"seed":1,"rc":"x","attempts":[]})", "seed 1.rc'"},
      {R"({"settings":{"bot":"steady","levels":1},"seed":1,"message":[],"attempts":[]})", "seed 1.message'"},
      {R"({"settings":{"bot":"steady","levels":1},)" + run + R"(,"stage":2147483647}]}]})", "stage': must be between 1 and 1000"},
      {R"({"settings":{"bot":"steady","levels":1},)" + run + R"(,"score":-5}]}]})", "score': must be between 0"},
      {R"({"settings":{"bot":"steady","levels":1},)" + run + R"(,"waves":1.5}]}]})", "waves': expected a whole number"},
      {R"({"settings":{"bot":"steady","levels":1},)" + run + R"(e300}]}]})", "time': expected seconds"},
      {R"({"settings":{"bot":"steady","levels":1},"runs":[{"seed":1,"attempts":[{"level":0,"result":"win","time":1}]}]})", "level': must be between 1"},
      {R"({"settings":{"bot":"steady","levels":1},"runs":[{"seed":1,"attempts":[{"level":1,"result":"draw","time":1}]}]})", "result'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.doc);
    std::string error;
    EXPECT_FALSE(Aggregate::FromJson(eng::ParseJson(c.doc), error));
    EXPECT_NE(error.find(c.field), std::string::npos) << error;
  }
}

TEST(Sweep, SameAggregateWhateverTheNumberOfWorkers) {
  SimOptions o;
  o.bot = "novice";
  o.levels = 2;
  o.fps = 30;
  o.dataDir = CUBEFALL_DATA_DIR;
  std::string error;
  auto seeds = *ParseSeedList("1-24", error);
  Aggregate one({"novice", 2, {}}, RunSeeds(o, seeds, 1, false));
  Aggregate eight({"novice", 2, {}}, RunSeeds(o, seeds, 8, false));
  ASSERT_EQ(one.runs().size(), 24u);
  for (const RunRecord& r : one.runs()) EXPECT_EQ(r.rc, 0) << r.seed << ": " << r.message;
  EXPECT_EQ(eng::JsonText(one.ToJson(), 2), eng::JsonText(eight.ToJson(), 2));
  EXPECT_EQ(one.Text(), eight.Text());
}

// A time from a merged document sets the axis: ticks stay few however long it is.
TEST(Sweep, ReportTicksStayFewForAnyTime) {
  for (double t : {1e5, 1e7, 1e8}) {
    RunRecord r;
    r.seed = 1;
    r.attempts.push_back(Ended(1, "lose", t, 10, 10, 1));
    std::string page = ReportHtml(Aggregate({"steady", 1, {}}, {r}));
    EXPECT_LT(page.size(), 20000u) << t;
  }
}

TEST(Sweep, ReportDrawsBothChartsAndTheTables) {
  std::string page = ReportHtml(Aggregate({"novice", 2, {"--set a<b=1"}}, ThreeRuns()));
  EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
  EXPECT_NE(page.find("Win rate per level"), std::string::npos);
  EXPECT_NE(page.find("Time of play per try and level"), std::string::npos);
  EXPECT_NE(page.find(">66.7%<"), std::string::npos);  // two of three runs won level 1
  EXPECT_NE(page.find("--set a&lt;b=1"), std::string::npos);
  EXPECT_EQ(page.find("a<b"), std::string::npos);
}
