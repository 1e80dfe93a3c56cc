// Variants of the level data from the command line: a value set reaches the game, a bad path or
// value stops with exit code 2 and names what is wrong, and a variants file is read line by line.
#include <gtest/gtest.h>

#include <fstream>

#include "app/sim/data_overrides.h"
#include "app/simulate.h"
#include "platform/json.h"

namespace {

struct Call {
  int rc;
  std::string out, err;
};

Call Simulate(std::vector<std::string> words) {
  words.insert(words.begin(), "simulate");
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  int rc = app::SimulateMain(static_cast<int>(argv.size()), argv.data());
  std::string out = ::testing::internal::GetCapturedStdout();
  return {rc, out, ::testing::internal::GetCapturedStderr()};
}

}  // namespace

TEST(DataOverrides, AFasterSpeedReachesTheGame) {
  // The idle ship loses when the first cube it cannot clear lands on it: twice as fast, sooner.
  auto run = [](std::vector<std::string> extra) {
    std::vector<std::string> w = {"--bot", "idle", "--fps", "30", "--json", "--data", CUBEFALL_DATA_DIR};
    w.insert(w.end(), extra.begin(), extra.end());
    Call c = Simulate(w);
    EXPECT_EQ(c.rc, 0) << c.err;
    return eng::ParseJson(c.out);
  };
  eng::Json plain = run({}), fast = run({"--set", "enemies.speed=4.8"});
  EXPECT_EQ(fast["settings"]["extra"], eng::Json::array({"--set enemies.speed=4.8"}));
  EXPECT_LT(fast["levels"][0]["time"].get<double>(), plain["levels"][0]["time"].get<double>() * 0.75);
}

TEST(DataOverrides, ABadPathOrValueStopsWithItsName) {
  struct Case {
    std::string set, expected;
  };
  for (const Case& c : std::vector<Case>{
           {"enemies.sped=2", "no value 'enemies.sped'"},
           {"level.bonusPoints[3]=[0.5]", "no value 'level.bonusPoints[3]'"},
           {"player.nothing=1", "no value 'player.nothing' (in player.json)"},
           {"enemies.speed=-1", "field 'enemies.speed': must be between"},
           {"enemies.speed=fast", "field 'enemies.speed': expected a number"},
           {"level.bonusPoints[0]=[0.7,0.2]", "ascending order"},
           {"enemies.speed", "--set needs PATH=VALUE"},
           {"enemies..speed=1", "is not a path"},
           // Every value reaches JSON output, which holds UTF-8 only.
           {"enemies.speed=\xff", "--set needs UTF-8 text; byte 15"},
           {"enemies.spe\xc3=1", "--set needs UTF-8 text; byte 12"},
           {"walls.bounceColor=\xed\xa0\x80", "--set needs UTF-8 text; byte 19"},
       }) {
    Call r = Simulate({"--data", CUBEFALL_DATA_DIR, "--set", c.set});
    EXPECT_EQ(r.rc, 2) << c.set;
    EXPECT_NE(r.err.find(c.expected), std::string::npos) << c.set << ": " << r.err;
    EXPECT_EQ(r.out, "") << c.set;
  }
}

TEST(DataOverrides, AVariantsFileIsReadLineByLine) {
  auto file = std::filesystem::path(CUBEFALL_TEST_TMP) / "variants.txt";
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file) << "# slower\n\nenemies.speed=1.5\r\n  camera.bossSize=13\n";
  std::string error;
  auto list = app::sim::ReadOverrideFile(file, error);
  ASSERT_TRUE(list) << error;
  ASSERT_EQ(list->size(), 2u);
  EXPECT_EQ((*list)[0].Text(), "enemies.speed=1.5");
  EXPECT_EQ((*list)[1].Text(), "camera.bossSize=13");

  std::ofstream(file) << "enemies.speed=1.5\nnonsense\n";
  EXPECT_FALSE(app::sim::ReadOverrideFile(file, error));
  EXPECT_NE(error.find("line 2"), std::string::npos) << error;
}
