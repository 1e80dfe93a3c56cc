// In-level upgrades: their announcements, the offers, the debug keys, and a scene reload.
#include <gtest/gtest.h>

#include <set>

#include "../player/play_fixture.h"
#include "upgrades/grades_in_game.h"

using namespace game;

namespace {
// Records what GradesInGame announces through its static events and compares the whole log, so a
// missing, extra or misplaced announcement fails. Record() must run before the upgrades under
// test, since a listener hears only what is raised after it subscribes. The last two tests leave
// the log aside: one draws many offers, the other counts the scene's own subscribers across a
// reload.
class GradesInPlay : public game::testing::PlayFixture {
 protected:
  GradesInGame& grades() { return *GradesInGame::Instance(); }
  // Records every announcement as "name:value", in order.
  void Record() {
    auto i = [this](const char* n) { return [this, n](int v) { log.push_back(std::string(n) + ":" + std::to_string(v)); }; };
    auto b = [this](const char* n) {
      return [this, n](bool v) { log.push_back(std::string(n) + ":" + (v ? "true" : "false")); };
    };
    GradesInGame::OnUpgradeSideBullet.Subscribe(i("side"));
    GradesInGame::OnUpgradeFrontBullet.Subscribe(i("front"));
    GradesInGame::OnUpgradeSpawnRateBullet.Subscribe(i("rate"));
    GradesInGame::OnUpgradeDamageBullet.Subscribe(i("damage"));
    GradesInGame::OnUpgradeTurelSideBullet.Subscribe(i("turel"));
    GradesInGame::OnUseTurel.Subscribe(b("useTurel"));
    GradesInGame::OnUseBounce.Subscribe(b("bounce"));
  }
  std::vector<std::string> log;
};
}  // namespace

TEST_F(GradesInPlay, ResetKeyAnnouncesZeroToEverySubscriberInOrder) {
  Record();
  // Leaves one level above zero for the reset to clear; the log is then emptied so that it holds
  // the reset alone.
  grades().UpgradeSideBulled();
  log.clear();
  hl().PressKey("R");
  hl().Step();
  // Grades that were already at zero are announced as well.
  std::vector<std::string> want = {"side:0",  "front:0",         "rate:0",      "damage:0",
                                   "turel:0", "useTurel:false", "bounce:false"};
  EXPECT_EQ(log, want);
  EXPECT_EQ(grades().bulletSide(), 0);
}

TEST_F(GradesInPlay, TurretUpgradesSwitchTurretsOnOnlyTheFirstTime) {
  Record();
  grades().UpgradeTurel();
  grades().UpgradeTurel();
  // Two upgrades give three entries: the first switches turrets on and then reports level 1, the
  // second reports level 2 alone.
  std::vector<std::string> want = {"useTurel:true", "turel:1", "turel:2"};
  EXPECT_EQ(log, want);
  EXPECT_TRUE(grades().IsUseTurel);
}

TEST_F(GradesInPlay, UpgradeDispatchesByKindAndIgnoresValuesOutsideTheKinds) {
  Record();
  // 6 and -1 lie just outside the kinds 0 to 5.
  for (int kind : {6, -1, 99}) grades().Upgrade(static_cast<GradeType>(kind));
  EXPECT_TRUE(log.empty());
  for (int kind = 0; kind <= 5; ++kind) grades().Upgrade(static_cast<GradeType>(kind));
  grades().UseBounces();  // again: announced again
  // Seven entries come from six kinds, as the first turret upgrade makes two; the eighth is the
  // repeated bounce.
  std::vector<std::string> want = {"damage:1", "rate:1", "front:1", "side:1", "bounce:true", "useTurel:true", "turel:1",
                                   "bounce:true"};
  EXPECT_EQ(log, want);
}

TEST_F(GradesInPlay, DebugKeysApplySingleUpgrades) {
  Record();
  // All the keys are pressed before one step, so the log shows the order in which they are
  // handled, which is not that of the kinds: side comes first here, damage there.
  for (const char* k : {"1", "2", "3", "4", "5", "6"}) hl().PressKey(k);
  hl().Step();
  std::vector<std::string> want = {"side:1", "front:1", "rate:1", "damage:1", "bounce:true", "useTurel:true", "turel:1"};
  EXPECT_EQ(log, want);
}

TEST_F(GradesInPlay, OffersHoldThreeDistinctKindsAndNeverBounceOnceTaken) {
  std::set<int> seen;
  for (int round = 0; round < 200; ++round) {
    if (round == 100) grades().UseBounces();
    if (round == 100) grades().UpgradeTurel();
    const std::vector<int>& offer = grades().GetRandomGrade();
    ASSERT_EQ(offer.size(), 3u);
    // A set drops duplicates, so a size of 3 means three different kinds.
    EXPECT_EQ(std::set<int>(offer.begin(), offer.end()).size(), 3u);
    for (int k : offer) {
      EXPECT_GE(k, 0);
      EXPECT_LE(k, 5);
      if (round >= 100) {
        EXPECT_NE(k, static_cast<int>(GradeType::Bounce));
        // Gathers only offers made after the turret upgrade, to show that turrets are still
        // offered once owned, unlike bounce.
        seen.insert(k);
      }
    }
  }
  EXPECT_TRUE(seen.count(static_cast<int>(GradeType::Turel)));
  EXPECT_EQ(&grades().GetRandomGrade(), &grades().currentRandomUpgrades());  // the same list object
}

TEST_F(GradesInPlay, ReloadingTheSceneLeavesNoOldSubscriber) {
  auto counts = [] {
    return std::vector<size_t>{GradesInGame::OnUseBounce.Count(),          GradesInGame::OnUseTurel.Count(),
                               GradesInGame::OnUpgradeSideBullet.Count(),  GradesInGame::OnUpgradeFrontBullet.Count(),
                               GradesInGame::OnUpgradeSpawnRateBullet.Count(),
                               GradesInGame::OnUpgradeDamageBullet.Count(),
                               GradesInGame::OnUpgradeTurelSideBullet.Count()};
  };
  std::vector<size_t> first = counts();
  // With no subscribers at all the comparison below would hold without proving anything.
  for (size_t c : first) EXPECT_GT(c, 0u);
  e().LoadScene("Game");
  hl().Step();
  // A higher count would mean that listeners of the old scene are still attached.
  EXPECT_EQ(counts(), first);
}
