// The level data: the shipped files load and hold what a level needs; broken data stops with a
// message naming the file and the field.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <string>

#include "scenes/data_reader.h"
#include "scenes/game_data.h"
#include "../support/game_fixture.h"

using namespace game;
using testing_support::PatchedDataDir;

TEST(GameData, ShippedDataHoldsRealPatternSetsAndABossDisc) {
  // Reads the shipped folder itself and not a patched copy, so an edit to the real level files can
  // fail here.
  GameData d = LoadGameData(CUBEFALL_SHIPPED_DATA_DIR);
  EXPECT_GE(d.easyPatterns.Patterns.size(), 6u);
  EXPECT_GE(d.normalPatterns.Patterns.size(), 8u);
  EXPECT_GE(d.bossPatterns.Patterns.size(), 4u);
  EXPECT_EQ(d.bonusPositions.size(), 3u);
  // Every wave fits the view it falls in (about 8.8 cubes wide at the easy size, 9.7 at the
  // normal one) and leaves room to dodge: no row is a full wall.
  auto check = [&](const EnemyPatternData& set, float halfWidth, const char* name) {
    for (size_t i = 0; i < set.Patterns.size(); ++i) {
      const auto& slots = set.Patterns[i].Position;
      EXPECT_FALSE(slots.empty()) << name << " " << i;
      // X is a cube's centre, so half a cube is added to get its outer edge. At the easy half
      // width of 4.4 a cube at X 3 reaches 3.5 and fits, while one at X 4 reaches 4.5 and doesn't.
      for (const auto& e : slots) EXPECT_LE(std::fabs(e.X) + 0.5f, halfWidth) << name << " " << i;
    }
  };
  check(d.easyPatterns, 4.4f, "easy");
  check(d.normalPatterns, 4.85f, "normal");
  check(d.bossPatterns, 5.85f, "boss");
  // The boss is a disc of several cubes that fits the boss view.
  float minX = 0, maxX = 0;
  // Both ends start from 0, so the measured span takes in the centre line even if no cube stands
  // on it.
  for (const auto& e : d.boss.cubes) {
    minX = std::min(minX, e.X);
    maxX = std::max(maxX, e.X);
  }
  EXPECT_GE(d.boss.cubes.size(), 4u);
  // The span runs between cube centres, and the 1 adds the two outer halves: centres from -1 to 1
  // make a boss 3 wide.
  EXPECT_GE(maxX - minX + 1, 3);
  EXPECT_LE(maxX - minX + 1, 11);
}

// Rows are read from the top, so the last row has Y 0 and the one above it Y 1. In a row three
// wide X is the column minus 1: the R in column 0 gets -1, the Y in column 1 gets 0 and the G in
// column 2 gets 1. Dots leave no slot.
TEST(GameData, RowsBecomeCubeSlotsCentredOnTheLine) {
  auto dir = PatchedDataDir("rows", nullptr);
  std::ofstream(dir / "patterns" / "easy.json") << R"({"patterns":[{"rows":["R..", ".YG"]}]})";
  GameData d = LoadGameData(dir);
  ASSERT_EQ(d.easyPatterns.Patterns.size(), 1u);
  const auto& s = d.easyPatterns.Patterns[0].Position;
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(s[0].X, -1);
  EXPECT_EQ(s[0].Y, 1);
  EXPECT_EQ(s[0].BaseColor, EnemyBaseColor::Red);
  EXPECT_EQ(s[1].X, 0);
  EXPECT_EQ(s[1].Y, 0);
  EXPECT_EQ(s[1].BaseColor, EnemyBaseColor::Yellow);
  EXPECT_EQ(s[2].X, 1);
  EXPECT_EQ(s[2].BaseColor, EnemyBaseColor::Green);
}

TEST(GameData, BrokenDataNamesTheFileAndTheField) {
  // One way to break the data and the message it must give. A case can patch level.json, replace a
  // pattern file with `text`, or change the copied folder through `edit`; whatever it doesn't use
  // stays null or empty.
  struct Case {
    const char* what;
    std::function<void(eng::Json&)> patch;
    const char* file;  // a pattern file to replace, or null
    const char* text;
    const char* message;
    std::function<void(const std::filesystem::path&)> edit = {};  // any other change to the copy
  };
  // Makes an edit that changes one value in player.json, found by its JSON pointer. The returned
  // function runs after this call has ended, so it holds copies of its arguments; `pointer` itself
  // must outlive it, as a string literal does.
  auto setPlayer = [](const char* pointer, eng::Json value) {
    return [=](const std::filesystem::path& dir) {
      std::ifstream in(dir / "player.json");
      eng::Json p = eng::ParseJson(std::string(std::istreambuf_iterator<char>(in), {}));
      // Closed before the same file is opened again for writing below.
      in.close();
      p[eng::Json::json_pointer(pointer)] = value;
      std::ofstream(dir / "player.json") << eng::JsonText(p);
    };
  };
  // Each message is only a part of the full error text, so some leave out the file name. An
  // ordering error names the later entry: raising gradient key 1 to 0.9 is reported at key 2. The
  // big whole numbers are picked for what narrowing to 32 bits would make of them: 4294967324
  // would become 28 and 4294967296 would become 0, both within their ranges, so a check made after
  // narrowing would let them through.
  const Case cases[] = {
      {"missing period", [](eng::Json& l) { l["level"].erase("wavePeriod"); }, nullptr, nullptr,
       "level.json: field 'level.wavePeriod': missing"},
      {"zero period", [](eng::Json& l) { l["level"]["wavePeriod"] = 0; }, nullptr, nullptr, "field 'level.wavePeriod': must be between"},
      {"text for a number", [](eng::Json& l) { l["enemies"]["speed"] = "fast"; }, nullptr, nullptr,
       "field 'enemies.speed': expected a number"},
      {"two stages", [](eng::Json& l) { l["level"]["bonusPoints"] = eng::ParseJson("[[0.5],[0.5]]"); }, nullptr, nullptr,
       "field 'level.bonusPoints': needs 3 to 1000 entries, has 2"},
      {"point above one", [](eng::Json& l) { l["level"]["bonusPoints"][1] = eng::ParseJson("[0.5, 1.5]"); }, nullptr, nullptr,
       "field 'level.bonusPoints[1][1]': must be between 0 and 1"},
      {"points not ascending", [](eng::Json& l) { l["level"]["bonusPoints"][0] = eng::ParseJson("[0.7, 0.35]"); }, nullptr,
       nullptr, "field 'level.bonusPoints[0][1]': bonus points must be in ascending order"},
      {"gradient order", [](eng::Json& l) { l["enemies"]["gradient"][1]["time"] = 0.9; }, nullptr, nullptr,
       "field 'enemies.gradient[2].time': gradient keys must be in ascending order"},
      {"bad colour", [](eng::Json& l) { l["enemies"]["gradient"][0]["color"] = "cyan"; }, nullptr, nullptr,
       "field 'enemies.gradient[0].color': expected a colour"},
      {"thin kill wall", [](eng::Json& l) { l["walls"]["killThickness"] = 1; }, nullptr, nullptr,
       "field 'walls.killThickness': must be at least the bullet speed times the longest frame"},
      {"missing pattern file", [](eng::Json& l) { l["enemies"]["patterns"]["easy"] = "patterns/none.json"; }, nullptr, nullptr,
       "none.json: cannot open the file"},
      {"empty set", nullptr, "normal.json", R"({"patterns":[]})", "normal.json: field 'patterns': needs 1 to 1000 entries, has 0"},
      {"unknown cell", nullptr, "easy.json", R"({"patterns":[{"rows":["G.X"]}]})",
       "easy.json: field 'patterns[0].rows[0]': unknown cell 'X'"},
      {"bad colour name", nullptr, "easy.json", R"({"patterns":[{"cubes":[{"X":0,"Y":0,"BaseColor":"Blue"}]}]})",
       "easy.json: field 'patterns[0].cubes[0].BaseColor': expected \"Green\", \"Yellow\" or \"Red\""},
      {"empty boss", nullptr, "boss_sphere.json", R"({"rows":["...."]})", "boss_sphere.json: field 'rows': the boss needs at least one cube"},
      {"not json", nullptr, "boss_fight.json", "{oops", "boss_fight.json: not valid JSON"},
      // Values that would break the game's machinery.
      {"boss faster than a wall can turn", [](eng::Json& l) { l["boss"]["speed"] = 5; }, nullptr, nullptr,
       "level.json: field 'boss.speed': must be below 4.5"},
      {"turret point far off", nullptr, nullptr, nullptr, "player.json: field 'turretPoints[0][0]': must be between -10 and 10, is 1e+300",
       setPlayer("/turretPoints/0/0", 1e300)},
      {"huge camera", [](eng::Json& l) { l["camera"]["easySize"] = 1000; }, nullptr, nullptr,
       "field 'camera.easySize': must be between 1 and 50, is 1000"},
      {"endless walls", [](eng::Json& l) { l["walls"]["length"] = 100000; }, nullptr, nullptr,
       "field 'walls.length': must be between 4 and 1000, is 100000"},
      {"wide row", nullptr, "easy.json", R"({"patterns":[{"rows":["GGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGG"]}]})",
       "easy.json: field 'patterns[0].rows[0]': at most 64 cells in a row, has 65"},
      // Whole numbers are checked before they are narrowed, so none wraps into range.
      {"wave total past 2^32", [](eng::Json& l) { l["level"]["waveTotal"] = 4294967324ull; }, nullptr, nullptr,
       "field 'level.waveTotal': must be between 1 and 100000, is 4294967324"},
      {"boss delay 2^32", [](eng::Json& l) { l["level"]["bossWaveDelay"] = 4294967296ull; }, nullptr, nullptr,
       "field 'level.bossWaveDelay': must be between 0 and 100000, is 4294967296"},
      {"wave total 2^64-1", [](eng::Json& l) { l["level"]["waveTotal"] = 18446744073709551615ull; }, nullptr, nullptr,
       "field 'level.waveTotal': must be between 1 and 100000, is 18446744073709551615"},
      // Only regular files, and only so much of them.
      {"a device as pattern file", nullptr, nullptr, nullptr, "easy.json: not a regular file",
       [](const std::filesystem::path& dir) {
         // The regular file has to go first, since a link can't be created over an existing name.
         // The device never ends, so the reader must refuse it by its kind and not by reading
         // until it is full.
         std::filesystem::remove(dir / "patterns" / "easy.json");
         std::filesystem::create_symlink("/dev/zero", dir / "patterns" / "easy.json");
       }},
      {"a FIFO as pattern file", nullptr, nullptr, nullptr, "easy.json: not a regular file",
       [](const std::filesystem::path& dir) {
         // Opening a FIFO for reading normally waits for a writer, and there is none here. A
         // reader that opened it before checking its kind would hang the test instead of failing
         // it.
         std::filesystem::remove(dir / "patterns" / "easy.json");
         // This assertion leaves only the lambda; the loop goes on to load the folder either way.
         ASSERT_EQ(::mkfifo((dir / "patterns" / "easy.json").c_str(), 0644), 0);
       }},
      // Pattern files stay inside the data folder, and a parse error quotes no bytes of the file.
      {"absolute pattern path", [](eng::Json& l) { l["enemies"]["patterns"]["easy"] = "/etc/passwd"; }, nullptr, nullptr,
       "field 'enemies.patterns.easy': must name a file inside the data folder"},
      {"pattern path out of the folder", [](eng::Json& l) { l["boss"]["layout"] = "patterns/../../x.json"; }, nullptr, nullptr,
       "field 'boss.layout': must name a file inside the data folder"},
      {"parse error at its place", nullptr, "boss_fight.json", "{\n  \"rows\": secret", "boss_fight.json: not valid JSON (line 2, column 11)"},
      {"a folder as pattern file", [](eng::Json& l) { l["enemies"]["patterns"]["easy"] = "patterns"; }, nullptr, nullptr,
       "patterns: not a regular file"},
      {"oversized pattern file", nullptr, nullptr, nullptr, "easy.json: larger than 1024 KiB",
       [](const std::filesystem::path& dir) {
         // One byte past the limit, the smallest size that must be refused.
         std::ofstream(dir / "patterns" / "easy.json") << std::string(DataReader::kMaxFileSize + 1, ' ');
       }},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The counter gives each case its own folder, so one case's damage can't reach the next.
    auto dir = PatchedDataDir("broken" + std::to_string(n++), c.patch);
    // The file is replaced and the edit made after the copy exists and before it is loaded.
    if (c.file) std::ofstream(dir / "patterns" / c.file) << c.text;
    if (c.edit) c.edit(dir);
    try {
      LoadGameData(dir);
      // Records the failure without leaving the test, so the remaining cases still run.
      ADD_FAILURE() << "loaded";
    } catch (const DataError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
      EXPECT_EQ(std::string(e.what()).find("secret"), std::string::npos) << e.what();
    }
  }
}

// The documented ends of a range are values like any other.
TEST(GameData, RangesIncludeTheirEnds) {
  // Loading without an error is the main check here, because a value refused at its limit would
  // throw. The cube fill is tested in that way alone.
  auto dir = PatchedDataDir("ends", [](eng::Json& l) {
    l["level"]["wavePeriod"] = 0.05;
    l["enemies"]["cubeSize"] = 0.1;
    l["enemies"]["cubeFill"] = 0.1;
    l["boss"]["speed"] = 1;  // within what the smaller cubes allow
  });
  GameData d = LoadGameData(dir);
  // The file's numbers end up as floats, so they are compared with float tolerance.
  EXPECT_FLOAT_EQ(d.wavePeriod, 0.05f);
  EXPECT_FLOAT_EQ(d.cubeSize, 0.1f);
}

TEST(GameData, AStageWithoutBonusPointsIsValid) {
  // The first and last stages are empty lists and not left out, because the data needs at least
  // three stages.
  auto dir = PatchedDataDir("no-bonus", [](eng::Json& l) { l["level"]["bonusPoints"] = eng::ParseJson("[[], [0.5], []]"); });
  GameData d = LoadGameData(dir);
  // An empty stage keeps its entry, so the stages after it keep their index.
  ASSERT_EQ(d.bonusPositions.size(), 3u);
  EXPECT_TRUE(d.bonusPositions[0].Positions.empty());
}
