// The persistent record: its stored form, crediting at the end of a level, damaged values and
// reloads, on the real scene.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "../support/fresh_dir.h"
#include "core/game_state_controller.h"
#include "core/score.h"
#include "platform/file_store.h"
#include "persistence/save_manager.h"
#include "ui/save_notice.h"
#include "../support/game_fixture.h"

using namespace game;
using testing_support::GameFixture;

namespace {
const std::string kNewRecord = R"({"DamageGrade":1,"SpawnRateGrade":1,"BestScore":0,"Coins":0,"Level":1})";

class SaveTest : public GameFixture {
 protected:
  std::string Stored() { return store.GetString("Save"); }
  void PlayAndEnd(int score, bool win) {
    GameStateController::Instance()->StartGameButtonPress();
    Step();
    Score::Instance()->AddScore(score);
    if (win)
      GameStateController::Instance()->Win();
    else
      GameStateController::Instance()->KillPlayer();
  }
  bool LogHas(const std::string& part) {
    for (auto& l : engine().log().lines())
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
};
}  // namespace

TEST_F(SaveTest, FirstRunWritesTheNewRecordAtOnce) {
  StartGame();
  EXPECT_EQ(Stored(), kNewRecord);
}

TEST_F(SaveTest, WinAdvancesTheLevelAndCreditsTheScoreAndTheBest) {
  StartGame();
  PlayAndEnd(250, true);
  EXPECT_EQ(Stored(), R"({"DamageGrade":1,"SpawnRateGrade":1,"BestScore":250,"Coins":250,"Level":2})");
}

TEST_F(SaveTest, LossKeepsTheLevelAndCreditsTheScoreOnce) {
  store.SetString("Save", R"({"DamageGrade":2,"SpawnRateGrade":3,"BestScore":500,"Coins":1000,"Level":3})");
  StartGame();
  PlayAndEnd(40, false);
  // A second end in the same level (two cubes on the ship in one step) changes nothing.
  GameStateController::Instance()->KillPlayer();
  GameStateController::Instance()->Win();
  EXPECT_EQ(Stored(), R"({"DamageGrade":2,"SpawnRateGrade":3,"BestScore":500,"Coins":1040,"Level":3})");
}

TEST_F(SaveTest, CoinsAndLevelStopAtTheLargestValue) {
  store.SetString("Save", R"({"DamageGrade":1,"SpawnRateGrade":1,"BestScore":0,"Coins":2147483600,"Level":2147483647})");
  StartGame();
  PlayAndEnd(1000, true);
  const Save& s = SaveManager::Instance()->GetSave();
  EXPECT_EQ(s.Coins, INT_MAX);
  EXPECT_EQ(s.Level, INT_MAX);
}

TEST_F(SaveTest, StartOfPlayStoresWhatTheMenuChanged) {
  StartGame();
  SaveManager::Instance()->SetCoins(7);
  SaveManager::Instance()->SetDamageGrade(2);
  EXPECT_EQ(Stored(), kNewRecord);
  GameStateController::Instance()->StartGameButtonPress();
  EXPECT_EQ(Stored(), R"({"DamageGrade":2,"SpawnRateGrade":1,"BestScore":0,"Coins":7,"Level":1})");
}

TEST_F(SaveTest, ReloadReadsTheLastWrite) {
  StartGame();
  PlayAndEnd(30, false);
  // A change only in memory is gone after the reload: the new manager read the store. (A
  // pointer compare would not do: the new manager may be given the old one's address.)
  SaveManager::Instance()->SetCoins(999);
  engine().LoadScene("Game");
  Step();
  EXPECT_EQ(SaveManager::Instance()->GetSave(), Save(1, 1, 30, 30, 1));
  EXPECT_EQ(Score::Instance()->GetScore(), 0);
}

struct DamagedCase {
  const char* stored;
  Save expected;
};

TEST_F(SaveTest, DamagedValuesAreKeptAsideAndUnreadableFieldsStartAnew) {
  const DamagedCase cases[] = {
      {"not json at all", Save(1, 1, 0, 0, 1)},
      {"[1,2,3]", Save(1, 1, 0, 0, 1)},
      {"", Save(1, 1, 0, 0, 1)},
      {R"({"DamageGrade":4,"Coins":"many","Level":0,"BestScore":-3})", Save(4, 1, 0, 0, 1)},
      {R"({"DamageGrade":2.5,"SpawnRateGrade":3,"BestScore":9,"Coins":99999999999,"Level":6})", Save(1, 3, 9, 0, 6)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    store = eng::MemoryStore();
    store.SetString("Save", c.stored);
    StartGame();
    EXPECT_EQ(SaveManager::Instance()->GetSave(), c.expected);
    EXPECT_EQ(eng::ParseJson(store.GetString("Save.damaged")).get<std::string>(), c.stored);
    EXPECT_EQ(Stored(), c.expected.ToJsonText());
    EXPECT_TRUE(LogHas("Save.damaged"));
    TearDown();
  }
}

TEST_F(SaveTest, ASoundRecordWithExtraFieldsIsReadAsIs) {
  store.SetString("Save", R"({"Level":5,"Coins":12,"BestScore":40,"SpawnRateGrade":2,"DamageGrade":3,"Extra":true})");
  StartGame();
  EXPECT_EQ(SaveManager::Instance()->GetSave(), Save(3, 2, 40, 12, 5));
  EXPECT_FALSE(store.HasKey("Save.damaged"));
}

TEST_F(SaveTest, ASecondDamageKeepsTheFirstCopy) {
  store.SetString("Save.damaged", "\"first damage\"");
  store.SetString("Save", "second damage");
  StartGame();
  EXPECT_EQ(store.GetString("Save.damaged"), "\"first damage\"");
  EXPECT_EQ(store.GetString("Save.damaged.2"), "\"second damage\"");
}

TEST_F(SaveTest, ADamagedRecordThatCannotBeKeptAsideIsNeverWrittenOver) {
  struct Refusing : eng::MemoryStore {
    bool SetString(const std::string& key, const std::string& value) override {
      if (key != "Save" && key.rfind("Save.damaged", 0) == 0) return false;  // as a full quota
      return MemoryStore::SetString(key, value);
    }
  } refusing;
  refusing.SetString("Save", "{\"Coins\":");
  storeInUse = &refusing;
  StartGame();
  GameStateController::Instance()->StartGameButtonPress();
  EXPECT_EQ(refusing.GetString("Save"), "{\"Coins\":");
  auto saves = EventsNamed("save");
  ASSERT_FALSE(saves.empty());
  EXPECT_EQ(saves.back().fields["ok"], false);
  EXPECT_NE(saves.back().fields["reason"].get<std::string>().find("could not be copied"), std::string::npos);
  EXPECT_TRUE(LogHas("nor kept aside"));
}

namespace {
std::string FileText(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}
}  // namespace

// A save that cannot reach the disk is said on the menu and the end panel, traced as failed,
// retried at the next save; the record on disk stays the last good one.
TEST_F(SaveTest, AFailedWriteShowsTheNoticeAndTheNextSaveRetries) {
  namespace fs = std::filesystem;
  fs::path dir = testing_support::FreshDir("save-write-fails");
  const std::string earlier = R"({"DamageGrade":1,"SpawnRateGrade":1,"BestScore":0,"Coins":70,"Level":2})";
  std::ofstream(dir / "store.json") << eng::JsonText(eng::Json({{"Save", earlier}}));
  fs::create_directory(dir / "store.json.tmp");  // no temporary file can be made
  eng::FileStore files(dir);
  storeInUse = &files;
  StartGame();
  auto notices = [&] {
    engine().BuildDrawListNow();
    std::vector<std::string> out;
    const eng::DrawList& list = engine().drawList();
    for (const eng::DrawCmd& c : list.cmds)
      if (std::string t(list.text(c)); t.rfind(SaveNotice::Prefix, 0) == 0) out.push_back(t);
    return out;
  };
  EXPECT_TRUE(notices().empty());  // nothing has failed yet
  PlayAndEnd(30, false);
  Step();
  auto saves = EventsNamed("save");
  ASSERT_EQ(saves.size(), 2u);
  for (auto& s : saves) {
    EXPECT_EQ(s.fields["ok"], false);
    EXPECT_NE(s.fields["reason"].get<std::string>().find("store.json.tmp"), std::string::npos);
  }
  auto shown = notices();
  ASSERT_EQ(shown.size(), 1u);  // on the lose panel
  EXPECT_NE(shown[0].find("store.json.tmp"), std::string::npos);
  EXPECT_TRUE(LogHas("progress could not be saved"));
  EXPECT_EQ(FileText(dir / "store.json"), eng::JsonText(eng::Json({{"Save", earlier}})));
  EXPECT_EQ(SaveManager::Instance()->GetSave().Coins, 100);  // kept in memory

  engine().LoadScene("Game");
  Step();
  EXPECT_EQ(notices().size(), 1u);  // on the menu, after the reload too
  EXPECT_EQ(SaveManager::Instance()->GetSave().Coins, 100);  // the store keeps it in memory meanwhile

  fs::remove(dir / "store.json.tmp");
  GameStateController::Instance()->StartGameButtonPress();
  Step();
  EXPECT_EQ(EventsNamed("save").back().fields["ok"], true);
  EXPECT_TRUE(notices().empty());
  EXPECT_NE(FileText(dir / "store.json").find("\\\"Coins\\\":100"), std::string::npos);
}
