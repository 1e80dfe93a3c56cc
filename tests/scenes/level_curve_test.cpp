// The level curve: entries of level.json that give a level, or a range of levels, values of
// their own; checked like the base data, and played by the level on record.
#include <gtest/gtest.h>

#include <fstream>

#include "core/game_state_controller.h"
#include "core/level_state_controller.h"
#include "enemies/enemy_controller.h"
#include "enemies/enemy_spawn.h"
#include "scenes/data_error.h"
#include "scenes/game_data.h"
#include "../support/game_fixture.h"

using namespace game;
using testing_support::GameFixture;
using testing_support::PatchedDataDir;

namespace {

// Levels 2-3 faster, with a short period and one lone cube as their only normal wave; from
// level 3 on a boss-wave delay of 2.
std::filesystem::path CurveData(const std::string& name) {
  // PatchedDataDir hands over the parsed level data to change and returns the directory. The two
  // entries overlap at level 3 only, and the second has no end.
  auto dir = PatchedDataDir(name, [](eng::Json& l) {
    l["curve"] = eng::ParseJson(R"([
      {"from": 2, "to": 3, "about": "faster", "enemies": {"speed": 2.5, "patterns": {"normal": "patterns/lone.json"}},
       "level": {"wavePeriod": 1.5, "waveTotal": 10, "bonusPoints": [[0.5], [], []]}},
      {"from": 3, "level": {"bossWaveDelay": 2}}
    ])");
  });
  // The first entry names this file, so it must exist before the data is loaded. The temporary
  // stream closes at the end of the statement, which leaves the file complete for the caller.
  std::ofstream(dir / "patterns" / "lone.json") << R"({"patterns":[{"rows":["R"]}]})";
  return dir;
}

// Only the test that plays needs the fixture; the other two load data without starting a game.
class LevelCurvePlay : public GameFixture {};

}  // namespace

TEST(LevelCurve, EachLevelGetsTheEntriesThatHoldItInListOrder) {
  GameData d = LoadGameData(CurveData("curve-levels"));
  struct Case {
    int level;
    float speed, period;
    int total, delay;
    size_t normalPatterns;
  };
  // The curve's own list holds one pattern, so the base must hold another number or the two could
  // not be told apart.
  const size_t base = d.normalPatterns.Patterns.size();
  ASSERT_NE(base, 1u);
  // Base values are read from the loaded data, so retuning level.json does not break the table.
  // Level 2 is in the first entry only; level 3 is in both and takes speed, period and total from
  // the first and the delay of 2 from the second; level 4 keeps only that delay. 999999 shows that
  // an entry without "to" runs on.
  const Case cases[] = {
      {1, d.enemySpeed, d.wavePeriod, d.waveTotal, d.bossWaveDelay, base},
      {2, 2.5f, 1.5f, 10, d.bossWaveDelay, 1},
      {3, 2.5f, 1.5f, 10, 2, 1},
      {4, d.enemySpeed, d.wavePeriod, d.waveTotal, 2, base},
      {999999, d.enemySpeed, d.wavePeriod, d.waveTotal, 2, base},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    const GameData& l = d.ForLevel(c.level);
    EXPECT_FLOAT_EQ(l.enemySpeed, c.speed);
    EXPECT_FLOAT_EQ(l.wavePeriod, c.period);
    EXPECT_EQ(l.waveTotal, c.total);
    EXPECT_EQ(l.bossWaveDelay, c.delay);
    EXPECT_EQ(l.normalPatterns.Patterns.size(), c.normalPatterns);
    // What an entry leaves alone is the base's.
    EXPECT_EQ(l.easyPatterns.Patterns.size(), d.easyPatterns.Patterns.size());
    EXPECT_FLOAT_EQ(l.boss.speed, d.boss.speed);
  }
  // The entry's first list, [0.5], replaces the base's first list of positions and is not added to
  // it.
  EXPECT_EQ(d.ForLevel(2).bonusPositions[0].Positions, std::vector<float>{0.5f});
}

TEST(LevelCurve, BrokenEntriesNameTheFileTheLevelsAndTheField) {
  struct Case {
    const char* what;
    const char* curve;
    const char* message;
  };
  // Each message is a part of the full text. Faults in an entry's own form are named by their
  // path, as in curve[0].from; faults in the values name the levels, the entries behind them and
  // the field. In the last case the levels begin at 5, the first that both entries hold.
  const Case cases[] = {
      {"not a list", R"({"from": 1})", "level.json: field 'curve': expected a list"},
      {"no first level", R"([{"enemies": {"speed": 2}}])", "level.json: field 'curve[0].from': missing"},
      {"level 0", R"([{"from": 0}])", "field 'curve[0].from': must be between 1 and 1000000, is 0"},
      {"ends before it begins", R"([{"from": 3, "to": 2}])", "field 'curve[0].to': must be between 3 and 1000000, is 2"},
      {"a field level.json lacks", R"([{"from": 2}, {"from": 4, "enemies": {"sped": 2}}])",
       "field 'curve[1].enemies.sped': level.json has no such field"},
      {"a section as a number", R"([{"from": 2, "boss": 3}])", "field 'curve[0].boss': expected an object"},
      {"out of range", R"([{"from": 2, "to": 4, "enemies": {"speed": 500}}])",
       "level.json: levels 2-4 (curve[0]): field 'enemies.speed': must be between 0.01 and 100, is 500"},
      {"wrong type", R"([{"from": 7, "to": 7, "level": {"waveTotal": 2.5}}])",
       "level.json: level 7 (curve[0]): field 'level.waveTotal': expected a whole number"},
      {"more points than markers", R"([{"from": 3, "level": {"bonusPoints": [[0.1, 0.2, 0.3, 0.4, 0.5], [], []]}}])",
       "level.json: levels 3 on (curve[0]): field 'level.bonusPoints[0]': more bonus points than the progress bar has markers"},
      {"missing pattern file", R"([{"from": 2, "enemies": {"patterns": {"boss": "patterns/none.json"}}}])",
       "none.json: cannot open the file"},
      // Each entry is sound alone; together a thin bounce wall and a fast boss let it slip through.
      {"two entries together", R"([{"from": 2, "walls": {"bounceThickness": 0.01}}, {"from": 5, "boss": {"speed": 4}}])",
       "level.json: levels 5 on (curve[0], curve[1]): field 'boss.speed': must be below 3.03"},
  };
  // Numbers the directories, so each case loads from one of its own.
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto dir = PatchedDataDir("curve-broken" + std::to_string(n++), [&](eng::Json& l) { l["curve"] = eng::ParseJson(c.curve); });
    try {
      LoadGameData(dir);
      // Reached only when the broken data loads without an error, which is the failure here. An
      // exception of another type is not caught below and fails the test as well.
      ADD_FAILURE() << "loaded";
    } catch (const DataError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

// The scene is made for the level on record, and made again for the next one after a win.
TEST_F(LevelCurvePlay, TheLevelOnRecordPlaysItsCurveValues) {
  // The record is stored before the game starts, because the scene is made for the level found in
  // it. Level 3 is the one both entries hold.
  store.SetString("Save", R"({"DamageGrade":1,"SpawnRateGrade":1,"BestScore":0,"Coins":0,"Level":3})");
  RuntimeOptions o;
  o.dataDir = CurveData("curve-play");
  StartGame(o);
  // Asks for the controllers anew at each call: the scene is made again between the two checks,
  // and pointers kept from the first would be to the old ones.
  auto check = [&](float speed, float period, int delay) {
    EXPECT_FLOAT_EQ(EnemyController::Instance()->_enemySpeed, speed);
    EXPECT_FLOAT_EQ(LevelStateController::Instance()->_waveSpawnRate, period);
    EXPECT_EQ(LevelStateController::Instance()->_bossWaveSpawnDelay, delay);
  };
  check(2.5f, 1.5f, 2);
  GameStateController::Instance()->StartGameButtonPress();
  // Three periods of 1.5 take 4.5 seconds, so 5 leave time for the third wave.
  StepFor(5.f);  // waves 1 and 2 easy, then the curve's lone red cube
  auto spawns = EventsNamed("spawn");
  // Must stop the test when it fails, as the lines below read the third spawn.
  ASSERT_GE(spawns.size(), 3u);
  EXPECT_EQ(spawns[2].fields["type"], "Normal");
  EXPECT_EQ(spawns[2].fields["cubes"], 1);
  // An upgrade choice may have opened during those seconds; it is closed first so that the win
  // comes in play.
  if (GameStateController::IsShowUpgradePanel()) GameStateController::Instance()->StartGameButtonPress();
  GameStateController::Instance()->Win();
  ASSERT_TRUE(GameStateController::Instance()->levelEnded());
  engine().LoadScene("Game");
  Step();
  // The data as loaded, without the curve. After the win the level is 4, where speed and period
  // are the base's again and only the second entry's delay of 2 remains.
  const GameData& base = rt->data();
  check(base.enemySpeed, base.wavePeriod, 2);
}
