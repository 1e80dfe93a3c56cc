// The level's timeline, stages, bonus points and win, on the real scene.
#include <gtest/gtest.h>

#include "core/game_state_controller.h"
#include "core/level_state_controller.h"
#include "enemies/enemy_controller.h"
#include "persistence/save_manager.h"
#include "ui/in_game_ui_controller.h"
#include "../support/game_fixture.h"

using namespace game;
using testing_support::GameFixture;
using testing_support::PatchedDataDir;

namespace {

// Cubes that barely move, so nothing reaches the ship; bonus points as given.
std::filesystem::path SlowData(const std::string& name, eng::Json bonus = eng::ParseJson("[[],[],[]]"),
                               int waveTotal = 28) {
  // Works on a patched data folder, with a separate name for each test. The bonus points are empty
  // by default so that no choice interrupts the timeline.
  return PatchedDataDir(name, [&](eng::Json& level) {
    level["enemies"]["speed"] = 0.01;
    level["level"]["bonusPoints"] = bonus;
    level["level"]["waveTotal"] = waveTotal;
  });
}

class LevelFlowTest : public GameFixture {
 protected:
  std::vector<WaveType> announced;
  void Play(const std::filesystem::path& data) {
    RuntimeOptions o;
    o.dataDir = data;
    StartGame(o);
    // Subscribed once the scene exists but before play starts, so the first wave decision is
    // caught as well.
    LevelStateController::OnChangeWave.Subscribe([this](WaveType t) { announced.push_back(t); });
    GameStateController::Instance()->StartGameButtonPress();
    // Drops what was logged up to the button press, so a test sees only events of play.
    ClearEvents();
  }
  LevelStateController& level() { return *LevelStateController::Instance(); }
  // "event@time" for the timeline's events.
  std::vector<std::string> Timeline() const {
    std::vector<std::string> out;
    for (auto& e : events) {
      if (e.event == "save") continue;
      std::string s = e.event;
      if (e.event == "wave") s += std::to_string(e.fields["n"].get<int>()) + ":" + e.fields["type"].get<std::string>();
      if (e.event == "spawn") s += ":" + e.fields["type"].get<std::string>();
      char buf[32];
      // %g writes 2 and 0.25 without trailing zeros, which is the form the expected lists use.
      std::snprintf(buf, sizeof buf, "@%g", e.playTime);
      out.push_back(s + buf);
    }
    return out;
  }
};

}  // namespace

TEST_F(LevelFlowTest, WavesFollowTheTimelineAtAPeriodOfTwoSeconds) {
  Play(SlowData("timeline"));
  StepFor(28.f);
  // Wave n is due at 2 * (n - 1) seconds, except the first, which comes on the first frame at
  // 0.25. The boss wave at 16 s ends the normal spawns; the banner follows after 2 s, the boss
  // after 4 s, and then a boss spawn every 4 s.
  std::vector<std::string> want = {
      "wave1:Easy@0.25",   "spawn:Easy@0.25",   "wave2:Easy@2",      "spawn:Easy@2",     "wave3:Normal@4",
      "spawn:Normal@4",    "wave4:Normal@6",    "spawn:Normal@6",    "wave5:Normal@8",   "spawn:Normal@8",
      "wave6:Normal@10",   "spawn:Normal@10",   "wave7:Normal@12",   "spawn:Normal@12",  "wave8:Normal@14",
      "spawn:Normal@14",   "wave9:Boss@16",     "banner@18",         "boss@20",          "spawn:Boss@24",
      "spawn:Boss@28"};
  EXPECT_EQ(Timeline(), want);
  // Once per real change, plus the very first decision and the boss's arrival.
  std::vector<WaveType> types = {WaveType::Easy, WaveType::Normal, WaveType::Boss, WaveType::Boss};
  EXPECT_EQ(announced, types);
  EXPECT_EQ(EnemyController::Instance()->currentWaveType(), WaveType::Boss);
}

TEST_F(LevelFlowTest, BossKillStartsTheNextStageWithAnUpgradeChoice) {
  Play(SlowData("bosskill"));
  StepFor(20.f);  // boss spawned at 20 s
  ASSERT_FALSE(EnemyController::Instance()->cubesInBoss().empty());
  // Forgets the waves of the first stage, so the list below holds only what the kill announces.
  announced.clear();
  h->PressKey("b");
  Step();
  EXPECT_EQ(level().currentWave(), 10);
  EXPECT_EQ(level().currentWaveType(), WaveType::Normal);
  EXPECT_EQ(level().levelState(), 1);
  EXPECT_FALSE(GameStateController::IsGame());
  EXPECT_TRUE(GameStateController::IsShowUpgradePanel());
  EXPECT_EQ(announced, std::vector<WaveType>{WaveType::Normal});
  ASSERT_EQ(EventsNamed("boss_kill").size(), 1u);
  // The event counts stages from 1 while levelState counts from 0, so state 1 is reported as stage
  // 2.
  EXPECT_EQ(EventsNamed("boss_kill")[0].fields["stage"], 2);

  // The stage timer restarts at 0 while the remainder of the frame before the kill (0.25 s, one
  // frame) stays, so the first tick of stage 2 comes a full period after the resume.
  GameStateController::Instance()->StartGameButtonPress();
  ClearEvents();
  double resumed = playClock;
  while (EventsNamed("wave").empty()) Step();
  // Exact equality works because the 0.25 s frames add up without rounding.
  EXPECT_DOUBLE_EQ(playClock - resumed, 2.0);
  EXPECT_EQ(EventsNamed("wave")[0].fields["n"], 11);
  EXPECT_EQ(EventsNamed("spawn").size(), 1u);
  while (level().currentWave() < 18) Step();
  EXPECT_EQ(level().currentWaveType(), WaveType::Boss);
}

TEST_F(LevelFlowTest, DebugKeyBossKillsWorkOutsidePlayAndTheFourthStageOpensNoChoice) {
  Play(SlowData("threekills"));
  // In the menu state too: a reload of the scene brings the menu back.
  for (int kill = 1; kill <= 3; ++kill) {
    h->PressKey("b");
    Step();
    EXPECT_EQ(level().levelState(), kill);
    EXPECT_EQ(GameStateController::IsShowUpgradePanel(), kill <= 2) << kill;
    // Leaves the choice again, so the next round sees the panel only if its own kill opened it.
    GameStateController::Instance()->StartGameButtonPress();
  }
  EXPECT_EQ(EventsNamed("boss_kill").back().fields["stage"], 4);
}

TEST_F(LevelFlowTest, BonusPointsPauseTheLevelOnceEach) {
  // Stage length 18 s: the points at 4.5 s and 9 s of play.
  Play(SlowData("bonus", eng::ParseJson("[[0.25, 0.5], [], []]")));
  while (GameStateController::IsGame()) Step();
  // 0.25 of 18 s is 4.5 s, a whole number of 0.25 s frames, so the pause falls exactly on it.
  EXPECT_DOUBLE_EQ(playClock, 4.5);
  EXPECT_TRUE(GameStateController::IsShowUpgradePanel());
  float timerAtPause = level().timer();
  StepFor(3.f);  // paused: the timer stands still
  EXPECT_EQ(level().timer(), timerAtPause);
  GameStateController::Instance()->StartGameButtonPress();
  while (GameStateController::IsGame()) Step();
  // Still 9 s although 3 s were stepped during the pause: the play clock leaves paused time out.
  EXPECT_DOUBLE_EQ(playClock, 9.0);
  GameStateController::Instance()->StartGameButtonPress();
  // Runs on to 17 s, inside the same stage, to show that points already passed do not pause it
  // again.
  StepFor(8.f);
  EXPECT_TRUE(GameStateController::IsGame());
  auto bonus = EventsNamed("bonus");
  ASSERT_EQ(bonus.size(), 2u);
  EXPECT_FLOAT_EQ(bonus[0].fields["point"].get<float>(), 0.25f);
  EXPECT_FLOAT_EQ(bonus[1].fields["point"].get<float>(), 0.5f);
}

TEST_F(LevelFlowTest, TheDecisionThatReachesTheTotalWinsTheLevelAndStillSpawns) {
  // With a total of 3 the decisions fall at 0.25, 2 and 4 s, so the third one wins at 4 s.
  Play(SlowData("win", eng::ParseJson("[[],[],[]]"), 3));
  StepFor(4.f);
  EXPECT_FALSE(GameStateController::IsGame());
  auto end = EventsNamed("end");
  ASSERT_EQ(end.size(), 1u);
  EXPECT_EQ(end[0].fields["result"], "win");
  EXPECT_EQ(end[0].playTime, 4.0);
  // The third spawn belongs to the winning decision itself, which still sends out its cubes.
  EXPECT_EQ(EventsNamed("spawn").size(), 3u);
  EXPECT_EQ(SaveManager::Instance()->GetSave().Level, 2);
  // Nothing more happens once the level is over.
  StepFor(4.f);
  // Another 4 s would have held two more wave ticks.
  EXPECT_EQ(EventsNamed("wave").size(), 3u);
}

TEST_F(LevelFlowTest, TheBossesLastCubeOpensTheNextStageOnTheDisplay) {
  Play(SlowData("bosscubes"));
  auto* hud = InGameUIController::Instance();
  ASSERT_NE(hud, nullptr);
  EXPECT_EQ(hud->_levelText->text, "Level 1-1");
  StepFor(20.f);
  // Taken by value, so the loop runs over its own list while the cubes are handed over for
  // destruction.
  auto boss = EnemyController::Instance()->cubesInBoss();
  ASSERT_FALSE(boss.empty());
  // Takes the boss apart cube by cube instead of using the debug key, so the stage change has to
  // come from the boss running out of cubes.
  for (auto& c : boss) EnemyController::Instance()->AddCubeForDestroy(*c);
  Step();
  EXPECT_EQ(level().levelState(), 1);
  EXPECT_EQ(hud->_levelText->text, "Level 1-2");
  EXPECT_TRUE(GameStateController::IsShowUpgradePanel());
  // One kill for the whole boss, however many cubes were destroyed in that frame.
  EXPECT_EQ(EventsNamed("boss_kill").size(), 1u);
}
