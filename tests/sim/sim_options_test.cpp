// The simulation's command line: good forms, defaults, and clear errors for bad values.
#include <gtest/gtest.h>

#include "app/sim/sim_options.h"
#include "app/simulate.h"

using app::sim::ParseSimOptions;

// An empty command line has to be valid by itself, so the first half pins each default that a
// plain run relies on.
TEST(SimOptions, DefaultsAndEveryOptionInBothForms) {
  auto d = ParseSimOptions({});
  ASSERT_EQ(d.error, "");
  EXPECT_EQ(d.options.levels, 1);
  EXPECT_EQ(d.options.seed, 1u);
  EXPECT_EQ(d.options.fps, 60);
  EXPECT_EQ(d.options.bot, "steady");
  EXPECT_TRUE(d.options.saveDir.empty());
  EXPECT_TRUE(d.options.metrics);
  EXPECT_EQ(d.options.maxMinutes, 20);

  // The words mix "--name value" with "--name=value", and flags such as --json stand alone between
  // them. The seed is the largest 64-bit unsigned value, 2^64 - 1, so reading it through a signed
  // integer or a double would change it.
  auto p = ParseSimOptions({"--levels", "5", "--seed=18446744073709551615", "--fps", "30.5", "--bot=idle",
                            "--save-dir", "s", "--data", "d", "--no-metrics", "--trace", "t.jsonl",
                            "--plot=p.svg", "--json", "--max-minutes", "0.5"});
  ASSERT_EQ(p.error, "");
  const auto& o = p.options;
  EXPECT_EQ(o.levels, 5);
  EXPECT_EQ(o.seed, 18446744073709551615u);
  // 30.5 has an exact binary form, so plain equality is enough; the same goes for 0.5 minutes
  // below.
  EXPECT_EQ(o.fps, 30.5);
  EXPECT_EQ(o.bot, "idle");
  EXPECT_EQ(o.saveDir, "s");
  EXPECT_EQ(o.dataDir, "d");
  EXPECT_FALSE(o.metrics);
  EXPECT_EQ(o.tracePath, "t.jsonl");
  EXPECT_EQ(o.plotPath, "p.svg");
  EXPECT_TRUE(o.json);
  EXPECT_EQ(o.maxMinutes, 0.5);
}

TEST(SimOptions, BadValuesNameTheOptionAndExitWithTwo) {
  struct Case {
    // The first word labels a failure through args[0], so a case must hold at least one word.
    std::vector<std::string> args;
    std::string expected;  // part of the message
  };
  // Some cases are wrong in themselves, others only in company: "--jobs 2" is a good number but is
  // refused without --seeds, and --trace is refused with a list of seeds. "nan" and "inf" are
  // there because common number parsers accept them, so the range check has to turn them away. In
  // "1-3,2" the range already covers seed 2, which makes the single 2 a repeat.
  const Case cases[] = {
      {{"--levels", "0"}, "--levels needs a whole number"},
      {{"--levels", "3x"}, "not '3x'"},
      {{"--levels", "-2"}, "--levels"},
      {{"--seed", "-1"}, "--seed needs a whole number"},
      {{"--seed", "99999999999999999999"}, "--seed"},
      {{"--fps", "2"}, "--fps needs a number from 3 to 1000"},
      {{"--fps", "nan"}, "--fps"},
      {{"--bot", "clever"}, "--bot is steady, novice or idle"},
      {{"--bot-param", "reaction=0.3"}, "add --bot novice"},
      {{"--bot", "novice", "--bot-param", "reaction=3"}, "reaction needs a number from 0 to 2"},
      {{"--bot", "novice", "--bot-param", "patience=1"}, "no parameter 'patience'"},
      {{"--bot", "novice", "--bot-param", "look"}, "--bot-param needs NAME=VALUE"},
      {{"--bot", "novice", "--bot-param", "cards=Damage,Damage"}, "'Damage' is there twice"},
      {{"--bot", "novice", "--bot-param", "cards=Damage,SpawnRate"}, "needs all six kinds"},
      {{"--max-minutes", "0"}, "--max-minutes"},
      {{"--max-minutes", "inf"}, "--max-minutes"},
      {{"--trace"}, "--trace needs a value"},
      {{"--json=yes"}, "--json takes no value"},
      {{"--frobnicate"}, "unknown option '--frobnicate'"},
      {{"levels"}, "unknown option 'levels'"},
      {{"--seeds", "5-1"}, "'5-1' runs backwards"},
      {{"--seeds", "1-3,2"}, "seed 2 is named twice"},
      {{"--seeds", "1-x"}, "'1-x' is not a seed"},
      {{"--seeds", "1-4", "--trace", "t.jsonl"}, "--trace is for one run"},
      {{"--seeds", "1-4", "--seed", "3"}, "--seed is for one run"},
      {{"--seeds", "1-4", "--jobs", "0"}, "--jobs needs a whole number"},
      {{"--jobs", "2"}, "--jobs goes with --seeds"},
      {{"--report", "r.html"}, "add --seeds or --merge"},
      {{"--merge"}, "--merge needs one or more files"},
      {{"--compare", "c.txt"}, "--compare runs many seeds: add --seeds"},
      {{"--life-start", "1:x"}, "--life-start needs BASE or BASE:STEP"},
      {{"--life-start", "-1"}, "--life-start needs BASE or BASE:STEP"},
      {{"--set", "enemies.speed=2", "--merge", "a.json"}, "--merge takes the settings of its documents"},
  };
  // Each case runs twice: through the parser alone, for its message, and then through the
  // program's entry point, to show that the same message reaches stderr with exit code 2.
  for (const Case& c : cases) {
    auto p = ParseSimOptions(c.args);
    EXPECT_NE(p.error.find(c.expected), std::string::npos) << c.args[0] << ": " << p.error;

    // The entry point expects the program's name as its first word, while the parser above takes
    // the options without it.
    std::vector<std::string> words = {"simulate"};
    words.insert(words.end(), c.args.begin(), c.args.end());
    // These pointers lead into the strings of words, so words must be complete before this loop
    // and outlive the call; adding a word later could move the strings.
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    ::testing::internal::CaptureStderr();
    int rc = app::SimulateMain(static_cast<int>(argv.size()), argv.data());
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(rc, 2) << c.args[0];
    EXPECT_NE(err.find(c.expected), std::string::npos) << err;
  }
}

TEST(SimOptions, HelpListsEveryOption) {
  std::string usage = app::sim::SimUsage();
  // The list is kept by hand: a new option is checked here only once its name is added.
  for (const char* name : {"--levels", "--seed", "--fps", "--bot", "--save-dir", "--data", "--no-metrics", "--trace",
                           "--plot", "--json", "--max-minutes", "--help", "--seeds", "--jobs", "--report", "--merge", "--set", "--compare", "--life-start"})
    EXPECT_NE(usage.find(name), std::string::npos) << name;
  // Help comes back as a reason to stop, separate from the error text, so a caller can tell it
  // from a bad command line.
  EXPECT_EQ(ParseSimOptions({"--help"}).stop, app::cli::Parsed::Stop::Help);
}

TEST(SimOptions, NoviceParametersAreSetByName) {
  // Both forms work for --bot-param too, and it may be repeated, each use setting one parameter.
  auto p = ParseSimOptions({"--bot", "novice", "--bot-param", "reaction=0.4", "--bot-param=finger_speed=12",
                            "--bot-param", "cards=Turel,Bounce,SideBullet,FrontBullet,SpawnRate,Damage"});
  ASSERT_EQ(p.error, "");
  EXPECT_FLOAT_EQ(p.options.novice.reaction, 0.4f);
  EXPECT_FLOAT_EQ(p.options.novice.fingerSpeed, 12.f);
  // A parameter that was not named keeps its default.
  EXPECT_EQ(p.options.novice.aimError, app::sim::NoviceParams{}.aimError);
  // Cards are stored as kind numbers in the order given: Turel comes first and is 5, Damage comes
  // last and is 0.
  EXPECT_EQ(p.options.novice.cards, (std::array<int, 6>{5, 4, 3, 2, 1, 0}));
}
