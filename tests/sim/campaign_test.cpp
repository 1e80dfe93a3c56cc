// Campaigns: what a run's attempts record for them, how a run ends, what the seeds come to level
// by level, the drawn novices, and the goals read from it all.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/sim/campaign.h"
#include "app/sim/goals.h"
#include "app/sim/run_summary.h"
#include "app/sim/sim_options.h"
#include "app/sim/simulation.h"
#include "../support/fresh_dir.h"
#include "../support/run_records.h"
#include "trace_records.h"

using namespace app::sim;
using simtest::Rec;
using testing_support::Attempt;
using testing_support::Record;

namespace {

// Builds one finished try: the shared helper sets level, result and length in seconds, and this
// adds the coins shown by the menu before it and the times of its upgrade offers, in seconds from
// the try's start. The defaults stand for an empty purse and no offers.
LevelOutcome Try(int level, const char* result, double time, int64_t coinsBefore = 0, std::vector<double> offers = {}) {
  LevelOutcome l = Attempt(level, result, time);
  l.coinsBefore = coinsBefore;
  l.offers = std::move(offers);
  return l;
}

}  // namespace

// Feeds hand-made trace records to a summary in trace order. The first number of each record is
// the attempt it belongs to and the second its time in that attempt, so the two attempts here must
// come out as two outcomes.
TEST(Campaign, AttemptsRecordOffersTheMenuBeforeAndEachBossFight) {
  RunSummary s(3);
  // The save's coins (5) differ from the menu's (1200) on purpose: coinsBefore has to be read from
  // the menu, while the grades can only come from here.
  const char* grades21 = "{\"DamageGrade\":2,\"SpawnRateGrade\":1,\"BestScore\":0,\"Coins\":5,\"Level\":1}";
  for (const auto& r : {
           Rec(1, 0, "save", {{"json", grades21}}),
           Rec(1, 0, "menu", {{"level", 1}, {"coins", 1200}, {"best", 0}}),
           Rec(1, 0, "purchase", {{"kind", "SpawnRate"}, {"price", 1000}, {"coins", 200}}),
           Rec(1, 6.3, "offer", {{"kinds", {"Turel", "Damage", "Bounce"}}}),
           Rec(1, 20, "boss", {{"cubes", 17}}),
           Rec(1, 24, "spawn", {{"type", "Boss"}, {"cubes", 2}}),
           Rec(1, 28, "spawn", {{"type", "Boss"}, {"cubes", 2}}),
           Rec(1, 34.5, "boss_kill", {{"stage", 2}}),
           Rec(1, 34.5, "offer", {{"kinds", {"Turel", "Damage", "Bounce"}}}),
           Rec(1, 50, "boss", {{"cubes", 17}}),
           // A win's last boss dies in the frame of the end, its kill traced after it.
           Rec(1, 61, "end", {{"result", "win"}, {"level", 1}, {"score", 300}}),
           Rec(1, 61, "boss_kill", {{"stage", 4}}),
           Rec(2, 0, "menu", {{"level", 2}, {"coins", 500}, {"best", 300}}),
           Rec(2, 5, "spawn", {{"type", "Easy"}, {"cubes", 2}}),
           Rec(2, 9, "boss", {{"cubes", 17}}),
           Rec(2, 12, "spawn", {{"type", "Boss"}, {"cubes", 2}}),
           Rec(2, 15, "end", {{"result", "lose"}, {"level", 2}, {"score", 10}}),
           Rec(2, 15, "offer", {{"kinds", {"Turel", "Damage", "Bounce"}}}),  // not while the end panel is up
       })
    s.Consume(r);
  ASSERT_EQ(s.levels().size(), 2u);
  const LevelOutcome& a = s.levels()[0];
  EXPECT_EQ(a.offers, (std::vector<double>{6.3, 34.5}));
  EXPECT_EQ(a.coinsBefore, 1200);
  EXPECT_EQ(a.damageGrade, 2);  // from the save before the menu, before its purchase
  EXPECT_EQ(a.speedGrade, 1);
  ASSERT_EQ(a.bosses.size(), 2u);
  // Spawns of type Boss at 24 and 28 s, both between the boss's arrival at 20 s and its death at
  // 34.5 s.
  EXPECT_EQ(a.bosses[0].waves, 2);
  // From arrival to kill: 34.5 - 20 = 14.5 s.
  EXPECT_NEAR(a.bosses[0].life, 14.5, 1e-9);
  // This kill is traced after the end record, so a summary that closed the attempt at "end" would
  // miss it.
  EXPECT_TRUE(a.bosses[1].killed);
  const LevelOutcome& b = s.levels()[1];
  EXPECT_TRUE(b.offers.empty());
  ASSERT_EQ(b.bosses.size(), 1u);
  EXPECT_FALSE(b.bosses[0].killed);
  // The Easy spawn at 5 s comes before the boss and is no wave of its own; only the Boss spawn at
  // 12 s counts.
  EXPECT_EQ(b.bosses[0].waves, 1);

  // The record keeps all of it through its JSON, as a merge reads it.
  RunRecord rec = Record(4, s.levels(), "random", "stalled");
  std::string error;
  // Goes through text, not just the JSON value, so number formatting and parsing are covered too.
  // Comparing the two JSON forms afterwards catches a field that is written but not read back.
  auto back = RunRecord::FromJson(eng::ParseJson(eng::JsonText(rec.ToJson())), error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->ToJson(), rec.ToJson());
  EXPECT_EQ(back->attempts[0].bosses.size(), 2u);
  EXPECT_EQ(back->campaignEnd, "stalled");
  // A document may come from anywhere: its campaign fields are checked like the rest.
  for (auto [field, value] : {std::pair<const char*, eng::Json>{"offers", {1.0, -2.0}}, {"grades", {1, 0}},
                              {"bosses", {{{"life", 3.0}}}}, {"coins_before", -5}}) {
    // Each case spoils one field of a fresh copy, so a refusal can only come from that field, and
    // the error has to name it.
    eng::Json j = rec.ToJson();
    j["attempts"][0][field] = value;
    EXPECT_FALSE(RunRecord::FromJson(j, error)) << field;
    EXPECT_NE(error.find(field), std::string::npos) << error;
  }
}

TEST(Campaign, LevelsTriesReachAndUpgradesOverRuns) {
  // Seed 1 wins level 1 at once, takes three tries at level 2 (its coins afford a first upgrade
  // at its third menu); seed 2 never wins level 1.
  std::vector<RunRecord> runs = {
      Record(1, {Try(1, "win", 100, 0, {12, 30, 44}), Try(2, "lose", 20, 700, {12}), Try(2, "lose", 30, 800),
              Try(2, "win", 120, 1100, {15, 40})}, "Damage"),
      Record(2, {Try(1, "lose", 50, 0, {11}), Try(1, "lose", 60, 300)}, "random", "stalled")};
  Campaign c({"novice", 2, {}}, runs);
  ASSERT_EQ(c.levels().size(), 2u);
  const CampaignLevel& l1 = c.levels()[0];
  EXPECT_EQ(l1.won.wins, 1);
  // Tries are counted over all runs: one by seed 1 and two by seed 2.
  EXPECT_EQ(l1.won.n, 3);
  EXPECT_EQ(l1.reached, 2);
  EXPECT_EQ(l1.cleared, 1);
  // Seed 1 spent one try on level 1 and seed 2 spent two, though it did not clear it: (1 + 2) / 2.
  EXPECT_DOUBLE_EQ(l1.triesMean, 1.5);
  EXPECT_EQ(l1.offersMax, 3);
  // The tries' first offers are at 12 and 11 s; the try without offers adds no value. With an even
  // count the median is the lower of the middle two, hence 11 and not 11.5. The gap median below
  // follows the same rule.
  EXPECT_EQ(l1.firstOfferMedian, 11);
  EXPECT_EQ(l1.offerGapMedian, 14);  // gaps 18 and 14
  const CampaignLevel& l2 = c.levels()[1];
  EXPECT_EQ(l2.reached, 1);
  EXPECT_EQ(l2.triesToClearMedian, 3);
  // Play time before level 2 first came up: seed 1's single try of 100 s.
  EXPECT_EQ(l2.reachedMedian, 100);
  EXPECT_EQ(l2.wonTimeMedian, 120);

  // The upgrades became affordable at seed 1's fourth menu only: half the runs, median never.
  ASSERT_EQ(c.affordable().size(), 2u);
  EXPECT_EQ(c.affordable()[0].upgrade, "Damage 2");
  EXPECT_EQ(c.affordable()[0].runs, 1);
  EXPECT_EQ(c.affordable()[0].levelMedian, 2);
  // Play time is the sum of the tries before that menu: 100 + 20 + 30 = 150 s. The 800 coins one
  // menu earlier were not enough, the 1100 here are.
  EXPECT_EQ(FirstAffordable(runs[0]), 150);
  EXPECT_EQ(FirstAffordable(runs[1]), kNever);

  EXPECT_EQ(PlayTimeToReach(runs[0], 2), 100);
  EXPECT_EQ(PlayTimeToReach(runs[1], 2), kNever);
  // Seed 1 clears level 2 on its third try there, so a limit of three includes it and a limit of
  // two does not.
  EXPECT_TRUE(WonWithin(runs[0], 2, 3));
  EXPECT_FALSE(WonWithin(runs[0], 2, 2));
  // The tries add up to 100 + 20 + 30 + 120 = 270 s, and a win landing exactly on the limit
  // counts.
  EXPECT_EQ(ClearedWithin(runs[0], 269), 1);  // the second win ends at 270
  EXPECT_EQ(ClearedWithin(runs[0], 270), 2);

  EXPECT_EQ(c.Policies(), (std::vector<std::string>{"Damage", "random"}));
  EXPECT_EQ(c.Only("random").runs().size(), 1u);
  // Levels 1 to 2 pooled: three tries at each level, with one win at each.
  EXPECT_EQ(c.WonAt(1, 2).wins, 2);
  EXPECT_EQ(c.WonAt(1, 2).n, 6);
  EXPECT_NE(c.Text().find("card policy"), std::string::npos);
}

TEST(Campaign, MedianAndMeanIntervals) {
  std::vector<double> v;
  for (int i = 1; i <= 100; ++i) v.push_back(i);
  Median m = MedianOf(v);
  EXPECT_EQ(m.value, 50);
  // The upper rank lies one further out than the lower: 50 - 9.8 = 40.2 gives 40, while 1 + 50 +
  // 9.8 = 60.8 gives 61.
  EXPECT_EQ(m.ci.low, 40);  // ranks 50 -+ 9.8 of 100
  EXPECT_EQ(m.ci.high, 61);
  v.push_back(kNever);  // a run that never got there still counts
  // kNever sorts after every real value, so the middle of 101 values is the 51st. Dropping it
  // would leave the median at 50 and make the runs look better than they were.
  EXPECT_EQ(MedianOf(v).value, 51);
  Median mean = MeanOf({1, 2, 3, 4});
  EXPECT_DOUBLE_EQ(mean.value, 2.5);
  // The squared deviations from 2.5 sum to 5. Over n - 1 = 3 that is the sample variance, and over
  // n = 4 the variance of the mean, so the half width is about 1.27.
  EXPECT_NEAR(mean.ci.high - mean.value, 1.96 * std::sqrt(5.0 / 3 / 4), 1e-3);
}

TEST(Campaign, ARunEndsDoneStalledOrOutOfTime) {
  struct Case {
    const char* bot;
    int levels, attempts;
    double minutes;
    const char* end;
    size_t tries;
  };
  // The steady bot clears two levels in two tries. The idle bot stalls when it has used its two
  // attempts at level 1, or, with ten allowed, runs out of its 0.3 minutes (18 s) of play. Zero
  // minutes sets no time limit.
  for (const Case& c : {Case{"steady", 2, 10, 0, "done", 2}, Case{"idle", 3, 2, 0, "stalled", 2},
                        Case{"idle", 3, 10, 0.3, "time", 2}}) {
    SimOptions o;
    o.campaign = c.levels;
    o.attempts = c.attempts;
    o.playMinutes = c.minutes;
    o.seed = 3;
    o.fps = 30;
    o.bot = c.bot;
    o.maxMinutes = 10;
    o.dataDir = CUBEFALL_DATA_DIR;
    auto dir = testing_support::FreshDir("campaign-run");
    Simulation sim(o, dir, nullptr);
    ASSERT_EQ(sim.Run(), 0) << c.bot << ": " << sim.message();
    EXPECT_EQ(sim.campaignEnd(), c.end) << c.bot;
    // The menu after the last try is not a try of its own.
    ASSERT_EQ(sim.summary().levels().size(), c.tries) << c.bot;
    const LevelOutcome& last = sim.summary().levels().back();
    // Running out of play time must not cut a try short: the last one still ends with a result.
    EXPECT_NE(last.result, "unfinished") << c.bot;
    if (std::string(c.end) == "done") {
      EXPECT_EQ(last.level, c.levels);
    }
    if (std::string(c.end) == "stalled") {
      EXPECT_EQ(last.level, 1);
    }
  }
}

TEST(Campaign, PopulationDrawsEachSeedsNoviceWithinItsRanges) {
  NovicePopulation pop;
  std::set<std::string> policies;
  NoviceParams first;
  for (uint64_t seed = 1; seed <= 200; ++seed) {
    std::string policy;
    NoviceParams n = pop.Draw(seed, NoviceParams{}, {}, policy);
    EXPECT_GE(n.look, 0.45f);
    EXPECT_LE(n.look, 1.f);
    EXPECT_GE(n.aimError, 0.1f);
    EXPECT_LE(n.aimError, 0.5f);
    EXPECT_GE(n.reaction, 0.2f);
    EXPECT_LE(n.reaction, 0.5f);
    // The flag and the policy name are set by the same draw and must agree, since results are
    // later grouped by the name.
    EXPECT_EQ(n.randomCards, policy == "random");
    if (policy == "Bounce") {
      EXPECT_EQ(n.cards[0], 4);
    }
    policies.insert(policy);
    if (seed == 1) first = n;
  }
  // Enough seeds that each policy should turn up at least once; seven fits the six card names used
  // below plus "random".
  EXPECT_EQ(policies.size(), 7u);
  std::string policy;
  // Must come before the Set calls below, which change what the same seed draws.
  EXPECT_EQ(pop.Draw(1, NoviceParams{}, {}, policy).look, first.look);  // the same person for the seed

  // What --bot-param pins stays; --range narrows.
  NoviceParams pinned;
  // Below the population's own range for look, which starts at 0.45, so only the pin can produce
  // it.
  pinned.look = 0.3f;
  ASSERT_EQ(pop.Set("reaction", "0.4:0.4"), "");
  // The slash separates the policies to draw from: Turel alone, or a full order of six cards
  // beginning with SideBullet. A draw must be one of these two.
  ASSERT_EQ(pop.Set("cards", "Turel/SideBullet,Turel,Bounce,FrontBullet,SpawnRate,Damage"), "");
  NoviceParams n = pop.Draw(9, pinned, {"look"}, policy);
  EXPECT_EQ(n.look, 0.3f);
  EXPECT_EQ(n.reaction, 0.4f);
  EXPECT_TRUE(policy == "Turel" || n.cards[0] == 3);
  // Set returns an empty string on success and the reason otherwise. Refused here: a low end above
  // the high end, a look of 0, a value that is no number, an unknown card and an unknown name.
  for (auto [name, value] : {std::pair<const char*, const char*>{"look", "0.9:0.5"}, {"look", "0:1"},
                             {"aim_error", "x"}, {"cards", "Damage/Nothing"}, {"speed", "1:2"}})
    EXPECT_NE(pop.Set(name, value), "") << name << "=" << value;
}

TEST(Campaign, CommandLineFormsAndWhatDoesNotGoTogether) {
  // Both spellings are used, "--name value" and "--name=value", and they must parse alike.
  auto p = ParseSimOptions({"--campaign", "10", "--seeds", "1-4", "--attempts=3", "--bot", "novice,steady",
                            "--range", "look=0.5:0.8", "--bot-param", "buy=no", "--play-minutes", "30"});
  ASSERT_EQ(p.error, "");
  EXPECT_EQ(p.options.campaign, 10);
  EXPECT_EQ(p.options.attempts, 3);
  EXPECT_EQ(p.options.bots, (std::vector<std::string>{"novice", "steady"}));
  EXPECT_FALSE(p.options.novice.buys);
  EXPECT_EQ(p.options.population.look.lo, 0.5f);
  EXPECT_TRUE(DrawsNovices(p.options));
  // Seeds and the novice bot are not enough: without a campaign the novices are not drawn from the
  // population.
  EXPECT_FALSE(DrawsNovices(ParseSimOptions({"--seeds", "1-4", "--bot", "novice"}).options));
  struct Case {
    std::vector<std::string> args;
    std::string expected;
  };
  for (const Case& c : std::vector<Case>{
           {{"--campaign", "0"}, "--campaign needs a whole number"},
           {{"--campaign", "3", "--levels", "2"}, "do not go together"},
           {{"--attempts", "3"}, "--attempts goes with --campaign"},
           {{"--campaign", "3", "--bot", "novice,steady"}, "several bots go with --campaign and --seeds"},
           {{"--bot", "steady,steady"}, "twice"},
           {{"--campaign", "3", "--plot", "p.svg"}, "--plot does not go with --campaign"},
           {{"--range", "look=0.5:0.6"}, "add --bot novice"},
           {{"--goals"}, "--goals needs --seeds"},
           {{"--goals", "--seeds", "1-3", "--bot", "idle"}, "--goals runs campaigns of its own"},
           {{"--bot", "novice", "--bot-param", "buy=maybe"}, "buy is yes or no"}}) {
    // Expected texts are fragments, so a message may be reworded around them.
    auto bad = ParseSimOptions(c.args);
    EXPECT_NE(bad.error.find(c.expected), std::string::npos) << c.args[0] << ": " << bad.error;
  }
}

TEST(Campaign, GoalsAreMetOnlyWithTheirMargins) {
  // Idle loses everything; novices win level 1 at once, then lose; steady wins all ten.
  std::vector<RunRecord> idle, novices, steady, buyers, misers;
  for (uint64_t s = 1; s <= 40; ++s) {
    idle.push_back(Record(s, {Try(1, "lose", 20), Try(1, "lose", 20)}, "", "stalled"));
    // Odd seeds play Damage and even ones random, 20 runs each, so the goal for every card policy
    // has two groups to judge.
    novices.push_back(Record(s, {Try(1, "win", 90, 0, {12, 24, 36}), Try(2, "lose", 50, 1000, {12})},
                          s % 2 ? "Damage" : "random", "stalled"));
    std::vector<LevelOutcome> all;
    for (int l = 1; l <= 10; ++l) all.push_back(Try(l, "win", 90));
    steady.push_back(Record(s, all));
    // Level 2 is won at 900 + 800 + s, between 1701 and 1740 s and so inside the 1800 s that the
    // 30:00 goal looks at. The misers below clear only level 1 in that time.
    buyers.push_back(Record(s, {Try(1, "win", 900), Try(2, "win", 800 + static_cast<double>(s))}, "", "time"));
    misers.push_back(Record(s, {Try(1, "win", 900), Try(2, "lose", 1000)}, "", "time"));
  }
  Campaign ci({"idle", 3, {}}, idle), cn({"novice", 10, {}}, novices), cs({"steady", 10, {}}, steady),
      cb({"novice", 100, {}}, buyers), cm({"novice", 100, {}}, misers);
  auto rows = MeasureGoals({ci, cn, cs, cb, cm});
  // Finds a goal by how its text starts; leading spaces count, as in "  every card policy".
  auto met = [&](const std::string& start) {
    for (const GoalRow& r : rows)
      if (r.goal.rfind(start, 0) == 0) return r.met;
    // A goal that was renamed or dropped fails the test here. Returning false alone would let the
    // EXPECT_FALSE lines pass without testing anything.
    ADD_FAILURE() << "no goal " << start;
    return false;
  };
  EXPECT_TRUE(met("idle wins level 1"));
  EXPECT_TRUE(met("novices win level 1 within 2 tries"));
  EXPECT_TRUE(met("  every card policy"));
  EXPECT_TRUE(met("novices' first try"));
  // The 1000 coins at the second menu, after one won try of 90 s, already pay for it.
  EXPECT_TRUE(met("novices: first permanent upgrade"));     // at 1:30 of play
  // A goal with no tries to measure counts as not met, not as met by default.
  EXPECT_FALSE(met("novices win per try, levels 8-10"));    // never reached
  EXPECT_FALSE(met("novices reach level 5"));
  EXPECT_TRUE(met("levels cleared in 30:00"));              // 2 against 1
  EXPECT_TRUE(met("steady wins every level"));
  EXPECT_FALSE(met("steady: boss waves"));                  // no boss fights recorded
  EXPECT_TRUE(met("upgrade offers in one try"));
  // The offers at 12, 24 and 36 s lie 12 s apart.
  EXPECT_TRUE(met("play time between two offers"));
  EXPECT_TRUE(met("play time to the first offer"));
  EXPECT_TRUE(met("novices' won tries"));
  EXPECT_FALSE(met("longest try"));  // the buyers' 15-minute tries
}
