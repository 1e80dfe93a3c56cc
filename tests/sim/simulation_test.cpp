// Whole runs of the simulation: the real game from program start, a bot at the controls.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "../support/fresh_dir.h"
#include "app/sim/simulation.h"
#include "app/simulate.h"
#include "core/game_state_controller.h"
#include "platform/json.h"

using app::sim::SimOptions;
using app::sim::Simulation;
using eng::Json;

namespace {


struct RunResult {
  int rc = 0;
  std::string trace;
  std::vector<Json> lines;
  std::string summary;
};

RunResult Simulate(SimOptions o, const std::string& dirName) {
  std::ostringstream trace;
  Simulation sim(o, testing_support::FreshDir(dirName), &trace);
  RunResult r;
  r.rc = sim.Run();
  r.trace = trace.str();
  r.summary = sim.summary().Text();
  std::istringstream in(r.trace);
  for (std::string line; std::getline(in, line);) r.lines.push_back(eng::ParseJson(line));
  return r;
}

SimOptions TwoLevels(const std::string& bot) {
  SimOptions o;
  o.levels = 2;
  o.seed = 7;
  o.fps = 30;
  o.bot = bot;
  o.maxMinutes = 10;
  o.dataDir = CUBEFALL_DATA_DIR;  // the fixed copy: these runs test the game, not its tuning
  return o;
}

}  // namespace

TEST(Simulation, TwoLevelsFromAFreshSaveTraceTheRoadOfALevelInOrderAndRepeat) {
  RunResult a = Simulate(TwoLevels("steady"), "sim-two-a");
  ASSERT_EQ(a.rc, 0) << a.summary;
  ASSERT_GE(a.lines.size(), 6u);

  // The new record is written, the menu shows it, Start reports and saves, the first wave comes.
  const auto& L = a.lines;
  EXPECT_EQ(L[0]["event"], "save");
  EXPECT_EQ(L[0]["json"], "{\"DamageGrade\":1,\"SpawnRateGrade\":1,\"BestScore\":0,\"Coins\":0,\"Level\":1}");
  EXPECT_EQ(L[1]["event"], "menu");
  EXPECT_EQ(L[1]["level"], 1);
  EXPECT_EQ(L[2]["event"], "analytics");
  EXPECT_EQ(L[2]["name"], "level");
  EXPECT_EQ(L[2]["params"], Json({{"levelID", 1}, {"state", "start"}}));
  EXPECT_EQ(L[3]["event"], "analytics");
  EXPECT_EQ(L[3]["id"], "level:1:start");
  EXPECT_EQ(L[4]["event"], "save");
  EXPECT_EQ(L[5]["event"], "wave");
  EXPECT_EQ(L[5]["n"], 1);
  EXPECT_EQ(L[5]["type"], "Easy");
  for (int i = 2; i <= 5; ++i) EXPECT_EQ(L[i]["frame"], L[2]["frame"]) << i;

  // Every end is followed, in its frame, by its reports and then the save that credits its score.
  int ends = 0;
  for (size_t i = 0; i < L.size(); ++i) {
    if (L[i]["event"] != "end") continue;
    ++ends;
    ASSERT_LT(i + 3, L.size());
    std::string state = L[i]["result"] == "win" ? "completeRound" : "fail";
    int level = L[i]["level"];
    EXPECT_EQ(L[i + 1]["event"], "analytics");
    EXPECT_EQ(L[i + 1]["params"], Json({{"levelID", level}, {"state", state}}));
    EXPECT_EQ(L[i + 2]["id"], "level:" + std::to_string(level) + ":" + state);
    EXPECT_EQ(L[i + 3]["event"], "save");
    for (size_t k = i + 1; k <= i + 3; ++k) EXPECT_EQ(L[k]["frame"], L[i]["frame"]);
  }
  EXPECT_EQ(ends, 2);
  EXPECT_EQ(L.back()["event"], "menu");  // the run ends back in the menu

  RunResult b = Simulate(TwoLevels("steady"), "sim-two-b");
  EXPECT_EQ(a.trace, b.trace);
  EXPECT_EQ(a.summary, b.summary);
}

TEST(Simulation, IdleBotLosesLevelOneAndStillGetsItsScoreAsCoins) {
  SimOptions o = TwoLevels("idle");
  o.levels = 1;
  std::ostringstream trace;
  Simulation sim(o, testing_support::FreshDir("sim-idle"), &trace);
  ASSERT_EQ(sim.Run(), 0);
  ASSERT_EQ(sim.summary().levels().size(), 1u);
  const auto& l = sim.summary().levels()[0];
  EXPECT_EQ(l.result, "lose");
  EXPECT_EQ(l.level, 1);
  EXPECT_GT(l.score, 0);
  EXPECT_EQ(l.coins, l.score);
  EXPECT_NE(trace.str().find("\"state\":\"fail\""), std::string::npos);
  EXPECT_EQ(trace.str().find("\"event\":\"purchase\""), std::string::npos);  // idle never buys
}

// Should the lose panel ever come over the cards, the bot cannot get past them: the run stops at
// once, naming the frame and the panels, instead of waiting out the time limit.
TEST(Simulation, PanelsThatCannotBeGotPastStopTheRunAtOnce) {
  SimOptions o = TwoLevels("idle");
  o.levels = 1;
  game::GameStateController::OnShowUpgradePanel.Subscribe([] { game::GameStateController::OnKillPlayer.Raise(); });
  Simulation sim(o, testing_support::FreshDir("sim-dead-end"), nullptr);
  EXPECT_EQ(sim.Run(), 1);
  EXPECT_NE(sim.message().find("frame "), std::string::npos) << sim.message();
  EXPECT_NE(sim.message().find("upgrade choice, lose panel"), std::string::npos) << sim.message();
  EXPECT_LT(sim.frames(), 30u * 60 * 5) << "well before the time limit";
}

TEST(Simulation, NoviceIsRepeatablePerSeedAndWeakerThanSteady) {
  int64_t noviceScore = 0, steadyScore = 0;
  int noviceWins = 0, steadyWins = 0;
  for (uint64_t seed : {1, 2, 3}) {
    SimOptions o = TwoLevels("novice");
    o.levels = 1;
    o.seed = seed;
    RunResult a = Simulate(o, "sim-novice-a"), b = Simulate(o, "sim-novice-b");
    ASSERT_EQ(a.rc, 0);
    EXPECT_EQ(a.trace, b.trace) << "seed " << seed;
    Simulation novice(o, testing_support::FreshDir("sim-novice-c"), nullptr);
    ASSERT_EQ(novice.Run(), 0);
    o.bot = "steady";
    Simulation steady(o, testing_support::FreshDir("sim-novice-s"), nullptr);
    ASSERT_EQ(steady.Run(), 0);
    noviceScore += novice.summary().levels()[0].score;
    steadyScore += steady.summary().levels()[0].score;
    noviceWins += novice.summary().levels()[0].result == "win";
    steadyWins += steady.summary().levels()[0].result == "win";
  }
  EXPECT_LT(noviceScore, steadyScore);
  EXPECT_LE(noviceWins, steadyWins);
}

TEST(Simulation, CommandLineWritesTraceAndPlotAndGivesUpWithExitOne) {
  auto dir = testing_support::FreshDir("sim-cli");
  std::string trace = (dir / "t.jsonl").string(), plot = (dir / "p.svg").string();
  std::vector<std::string> words = {"simulate", "--bot",   "idle", "--fps",  "30",  "--json", "--trace",
                                    trace,      "--plot", plot,   "--data", CUBEFALL_DATA_DIR};
  auto call = [](std::vector<std::string> w) {
    std::vector<char*> argv;
    for (auto& s : w) argv.push_back(s.data());
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    int rc = app::SimulateMain(static_cast<int>(argv.size()), argv.data());
    std::string out = ::testing::internal::GetCapturedStdout();
    std::string err = ::testing::internal::GetCapturedStderr();
    return std::make_tuple(rc, out, err);
  };
  auto [rc, out, err] = call(words);
  EXPECT_EQ(rc, 0) << err;
  Json summary = eng::ParseJson(out);
  EXPECT_EQ(summary["levels"][0]["result"], "lose");
  EXPECT_GT(std::filesystem::file_size(trace), 0u);
  std::ifstream p(plot);
  std::string svg((std::istreambuf_iterator<char>(p)), {});
  EXPECT_NE(svg.find("level 1, lose"), std::string::npos);

  // A level that cannot end in the time allowed stops the run with a message.
  auto [rc2, out2, err2] = call({"simulate", "--bot", "idle", "--fps", "30", "--max-minutes", "0.05"});
  EXPECT_EQ(rc2, 1);
  EXPECT_NE(err2.find("did not end within"), std::string::npos) << err2;
  EXPECT_NE(out2.find("unfinished"), std::string::npos) << out2;

  auto [rc3, out3, err3] = call({"simulate", "--data", (dir / "no-such-folder").string()});
  EXPECT_EQ(rc3, 2);
  EXPECT_NE(err3.find("no-such-folder"), std::string::npos) << err3;
}

// A save that never reaches the disk does not pass for success: the trace says so and the run
// ends with its own exit code, while the record on disk stays the last good one.
TEST(Simulation, ASaveThatFailsIsTracedAndGivesItsOwnExitCode) {
  std::filesystem::path dir = testing_support::FreshDir("sim-save-fails");
  const std::string earlier = R"({"Save":"{\"DamageGrade\":1,\"SpawnRateGrade\":1,\"BestScore\":0,\"Coins\":5,\"Level\":1}"})";
  std::ofstream(dir / "store.json") << earlier;
  std::filesystem::create_directory(dir / "store.json.tmp");
  SimOptions o = TwoLevels("idle");
  o.levels = 1;
  std::ostringstream trace;
  Simulation sim(o, dir, &trace);
  EXPECT_EQ(sim.Run(), Simulation::kSaveFailedExit);
  EXPECT_GT(sim.failedSaves(), 0);
  std::istringstream in(trace.str());
  int failed = 0;
  for (std::string line; std::getline(in, line);) {
    Json j = eng::ParseJson(line);
    if (j["event"] == "save") {
      EXPECT_EQ(j["ok"], false);
      EXPECT_TRUE(j.contains("reason"));
      ++failed;
    }
  }
  EXPECT_EQ(failed, sim.failedSaves());
  std::ifstream back(dir / "store.json");
  std::string now((std::istreambuf_iterator<char>(back)), std::istreambuf_iterator<char>());
  EXPECT_EQ(now, earlier);
}
