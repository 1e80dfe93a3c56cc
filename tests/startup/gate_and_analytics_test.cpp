// Program start: the gate waits for the social platform (not for ever); level reports reach the
// analytics services in order and the local services' file.
#include <gtest/gtest.h>

#include <fstream>

#include "core/game_state_controller.h"
#include "persistence/save_manager.h"
#include "platform/headless/headless.h"
#include "platform/json.h"
#include "scenes/runtime.h"
#include "startup/analytics.h"
#include "startup/scene_loader.h"

using namespace game;

namespace {

// Boot starts the real runtime on an in-memory store and recorded analytics, and the tests steer
// it by completing the social platform's start by hand and stepping frames. The runtime keeps
// pointers to the store and services, so they are declared before it and outlive it, and the
// headless front end, built on its engine, goes first. The later tests construct GameRuntime from
// options alone, with real folders, to check the files it writes, moves and protects.
struct Boot {
  eng::RecordingAnalytics analytics;
  eng::MemoryStore store;
  eng::AnalyticsServices services;
  std::unique_ptr<GameRuntime> rt;
  std::unique_ptr<eng::Headless> h;
  explicit Boot(bool metrics = true) : services(analytics.Services(metrics)) {
    RuntimeOptions o;
    o.debug = true;
    rt = std::make_unique<GameRuntime>(o, &store, &services);
    rt->Boot();
    h = std::make_unique<eng::Headless>(rt->engine());
  }
  std::string Scene() { return rt->engine().activeSceneName(); }
  // Matches any part of a line, so a test need not know what else the log puts around a message.
  bool LogHas(const std::string& part) {
    for (auto& l : rt->engine().log().lines())
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> Calls() {
    std::vector<std::string> out;
    for (auto& c : analytics.calls) {
      std::string s = c.what;
      if (!c.name.empty()) s += " " + c.name;
      // An integer gets a # in front, so levelID=#3 cannot pass for the text "3". Anything else
      // must hold a string, as std::get throws otherwise.
      for (auto& [k, v] : c.params)
        s += " " + k + "=" + (std::holds_alternative<int64_t>(v) ? "#" + std::to_string(std::get<int64_t>(v)) : std::get<std::string>(v));
      out.push_back(s);
    }
    return out;
  }
};

// A file that cannot be opened gives an empty list, not an error, so callers check the count
// before they index.
std::vector<eng::Json> ReadLines(const std::filesystem::path& file) {
  std::vector<eng::Json> out;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) out.push_back(eng::ParseJson(line));
  return out;
}

}  // namespace

TEST(Gate, OpensInTheFirstCheckAfterTheSocialPlatformReports) {
  Boot b;
  EXPECT_EQ(b.Scene(), "Startup");
  EXPECT_EQ(b.Calls(), (std::vector<std::string>{"social.init", "ga.init"}));
  // Three seconds is well inside the five-second limit, so the gate is still shut only because no
  // report has come.
  b.h->Run(3.f);
  EXPECT_EQ(b.Scene(), "Startup");
  // Flags other than the social platform's never open it.
  SceneLoader::Instance()->SetInitFlag(SceneLoader::InitSDKFlag::GameAnalytics);
  SceneLoader::Instance()->SetInitFlag(SceneLoader::InitSDKFlag::IAP);
  b.h->Step();
  EXPECT_EQ(b.Scene(), "Startup");
  // The report by itself changes no scene; the gate acts on it in the next frame, hence the same
  // check before and after the step.
  b.analytics.CompleteSocialInit();
  EXPECT_EQ(b.Scene(), "Startup");
  b.h->Step();
  EXPECT_EQ(b.Scene(), "Game");
  // Analytics stays for the whole run; the gate is gone.
  EXPECT_NE(Analytics::Instance(), nullptr);
  EXPECT_EQ(SceneLoader::Instance(), nullptr);
  EXPECT_FALSE(b.LogHas("did not report"));
}

TEST(Gate, DoesNotWaitLongerThanFiveSecondsAndALateReportChangesNothing) {
  Boot b;
  // 4.9 s and then 0.2 s more fall on either side of the 5 s limit, with 0.1 s frames to keep the
  // steps fine.
  b.h->Run(4.9f, 0.1f);
  EXPECT_EQ(b.Scene(), "Startup");
  b.h->Run(0.2f, 0.1f);
  EXPECT_EQ(b.Scene(), "Game");
  EXPECT_TRUE(b.LogHas("did not report its initialisation within 5 s"));
  SaveManager* saves = SaveManager::Instance();
  b.analytics.CompleteSocialInit();
  b.h->Run(1.f);
  EXPECT_EQ(SaveManager::Instance(), saves);  // no second load
}

TEST(Gate, TimeOutRunsOnUnscaledTime) {
  Boot b;
  // At scale 0 scaled time stands still, so the gate can open here only by counting real frame
  // time.
  eng::Time::SetTimeScale(0);
  b.h->Run(5.2f, 0.1f);
  // The scale is set through a static function, so it is put back for whatever runs next in the
  // same process.
  eng::Time::SetTimeScale(1);
  EXPECT_EQ(b.Scene(), "Game");
}

TEST(Analytics, ReportsStartResumeAndWinInOrderWithTheLevelBeforeTheWin) {
  Boot b;
  // The save is written after Boot but before the gate opens, and the level 3 in the reports shows
  // that it is read only once the game scene loads.
  b.store.SetString("Save", R"({"DamageGrade":1,"SpawnRateGrade":1,"BestScore":0,"Coins":0,"Level":3})");
  b.analytics.CompleteSocialInit();
  b.h->Step();
  // Drops the calls made during start-up, such as social.init and ga.init, so that the list holds
  // level reports only.
  b.analytics.calls.clear();
  auto* gs = GameStateController::Instance();
  gs->StartGameButtonPress();
  // Opening the upgrade panel reports nothing itself, but pressing start again to resume does,
  // which gives the second "start" group.
  gs->ShowUpgradePanel();
  gs->StartGameButtonPress();
  gs->Win();
  // Each report is a metrics event, its send, then the design event. The win must still carry
  // level 3, the level just won.
  std::vector<std::string> want = {
      "metrics.event level levelID=#3 state=start", "metrics.send", "ga.design level:3:start",
      "metrics.event level levelID=#3 state=start", "metrics.send", "ga.design level:3:start",
      "metrics.event level levelID=#3 state=completeRound", "metrics.send", "ga.design level:3:completeRound"};
  EXPECT_EQ(b.Calls(), want);
}

TEST(Analytics, WithoutTheMetricsClientOnlyDesignEventsGoOut) {
  Boot b(false);
  b.analytics.CompleteSocialInit();
  b.h->Step();
  b.analytics.calls.clear();
  GameStateController::Instance()->StartGameButtonPress();
  GameStateController::Instance()->KillPlayer();
  // The store is empty here, so play starts at level 1.
  EXPECT_EQ(b.Calls(), (std::vector<std::string>{"ga.design level:1:start", "ga.design level:1:fail"}));
}

TEST(Analytics, LocalServicesWriteOneLinePerEventToTheSaveFolder) {
  namespace fs = std::filesystem;
  for (bool metrics : {true, false}) {
    SCOPED_TRACE(metrics);
    fs::path dir = fs::path(CUBEFALL_TEST_TMP) / (metrics ? "analytics-metrics" : "analytics-nometrics");
    // Lines left from an earlier run would upset the exact counts below.
    fs::remove_all(dir);
    {
      RuntimeOptions o;
      o.saveDir = dir;
      o.metrics = metrics;
      GameRuntime rt(o);
      ASSERT_NE(rt.analyticsSink(), nullptr);
      rt.Boot();
      eng::Headless h(rt.engine());
      // Nothing completes the social start by hand here. Opening within 1 s, far short of the 5 s
      // limit, shows that the local services report by themselves.
      ASSERT_TRUE(h.RunUntil([&] { return rt.engine().activeSceneName() == "Game"; }, 1.f));
      Analytics::Instance()->LevelEvent(7, LevelState::fail);
    }
    // The runtime's scope has closed by now, so the file is read after everything the runtime does
    // on its way out.
    auto lines = ReadLines(dir / "analytics.jsonl");
    if (metrics) {
      // The exact count also shows that start-up leaves no lines of its own in the file.
      ASSERT_EQ(lines.size(), 2u);
      EXPECT_EQ(eng::JsonText(lines[0]), R"({"service":"metrics","name":"level","params":{"levelID":7,"state":"fail"}})");
      EXPECT_EQ(eng::JsonText(lines[1]), R"({"service":"design","id":"level:7:fail"})");
    } else {
      ASSERT_EQ(lines.size(), 1u);
      EXPECT_EQ(eng::JsonText(lines[0]), R"({"service":"design","id":"level:7:fail"})");
    }
    // The record is in the save folder too.
    EXPECT_TRUE(fs::exists(dir / "store.json"));
  }
}

TEST(Analytics, NoSaveFolderMeansNoFileButTheGateStillOpens) {
  GameRuntime rt({});
  EXPECT_EQ(rt.analyticsSink(), nullptr);
  rt.Boot();
  eng::Headless h(rt.engine());
  // The 1 s allowed is shorter than the gate's 5 s limit, so a gate that merely timed out would
  // fail this.
  EXPECT_TRUE(h.RunUntil([&] { return rt.engine().activeSceneName() == "Game"; }, 1.f));
}

// Saves in one folder, the log and the queue in another: an older version's log and queue in the
// save folder move over once, their lines kept (added to the end where both exist), and
// the folders the game makes are the player's alone.
TEST(Analytics, TheLogAndQueueMoveFromTheSaveFolderToTheStateFolderOnce) {
  namespace fs = std::filesystem;
  fs::path root = fs::path(CUBEFALL_TEST_TMP) / "state-split";
  fs::remove_all(root);
  const fs::path save = root / "data" / "cubefall", state = root / "state" / "cubefall";
  fs::create_directories(save);
  std::ofstream(save / "cubefall.log") << "old log line\n";
  std::ofstream(save / "analytics.jsonl") << R"({"service":"design","id":"old"})" << "\n";
  fs::create_directories(state);
  // The queue exists in both folders and the log only in the save folder, so one start covers both
  // joining two files and moving one.
  std::ofstream(state / "analytics.jsonl") << R"({"service":"design","id":"newer"})" << "\n";
  // The second run starts with the files already moved and must leave their lines in place.
  for (int run = 0; run < 2; ++run) {
    RuntimeOptions o;
    o.saveDir = save;
    o.stateDir = state;
    GameRuntime rt(o);
    rt.Boot();
    eng::Headless h(rt.engine());
    ASSERT_TRUE(h.RunUntil([&] { return rt.engine().activeSceneName() == "Game"; }, 1.f));
  }
  EXPECT_FALSE(fs::exists(save / "cubefall.log"));
  EXPECT_FALSE(fs::exists(save / "analytics.jsonl"));
  EXPECT_TRUE(fs::exists(save / "store.json"));
  std::ifstream log(state / "cubefall.log");
  std::string first;
  // The old line comes first, so what the new runs log goes after it.
  std::getline(log, first);
  EXPECT_EQ(first, "old log line");
  auto queue = ReadLines(state / "analytics.jsonl");
  ASSERT_GE(queue.size(), 2u);
  // The line already in the state folder keeps its place and the one moved over follows it:
  // "newer", then "old".
  EXPECT_EQ(queue[0]["id"], "newer");
  EXPECT_EQ(queue[1]["id"], "old");
  // The files are the player's alone, those moved over too.
  for (const fs::path& f : {save / "store.json", state / "cubefall.log"})
    EXPECT_EQ(fs::status(f).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write) << f;

  // Folders made by the game are 0700, those that existed are left alone.
  fs::remove_all(root);
  {
    RuntimeOptions o;
    o.saveDir = root / "fresh" / "cubefall";
    o.stateDir = root / "fresh-state" / "cubefall";
    // Constructing the runtime is enough to make the folders; Boot is not called.
    GameRuntime rt(o);
  }
  // The list includes "fresh", a parent the game had to make on the way to its save folder, so the
  // mode must hold for more than the last folder.
  for (const fs::path& d : {root / "fresh", root / "fresh" / "cubefall", root / "fresh-state" / "cubefall"})
    EXPECT_EQ(fs::status(d).permissions() & fs::perms::all, fs::perms::owner_all) << d;
}

// An older version's folders (0755) and files (0644) become the player's alone at the next start,
// once: a mode the player gives a file afterwards stays, and files that are not the game's keep theirs.
TEST(Analytics, AnOlderVersionsOpenFoldersAndFilesAreMadePrivateOnce) {
  namespace fs = std::filesystem;
  const fs::path root = fs::path(CUBEFALL_TEST_TMP) / "old-modes";
  fs::remove_all(root);
  const fs::path save = root / "data" / "cubefall", state = root / "state" / "cubefall";
  for (const fs::path& d : {save, state}) fs::create_directories(d);
  std::ofstream(save / "store.json") << "{}";
  // This name, built on store.json, counts as the game's own file and is made private, while
  // notes.txt must keep its mode.
  std::ofstream(save / "store.json.kept") << "{}";
  std::ofstream(save / "notes.txt") << "mine";
  std::ofstream(state / "cubefall.log") << "old line\n";
  const fs::perms open = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                         fs::perms::others_read | fs::perms::others_exec;
  const fs::perms shared = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read;
  // Modes are set outright because those of newly made files and folders depend on the process's
  // umask.
  for (const fs::path& d : {root / "data", save, state}) fs::permissions(d, open);
  for (const fs::path& f : {save / "store.json", save / "store.json.kept", save / "notes.txt", state / "cubefall.log"})
    fs::permissions(f, shared);
  // One start of the game: the runtime is made and destroyed at once, without Boot, so the modes
  // are settled by its construction or destruction.
  auto start = [&] {
    RuntimeOptions o;
    o.saveDir = save;
    o.stateDir = state;
    GameRuntime rt(o);
  };
  // The mask keeps the nine read, write and execute bits and drops set-user, set-group and sticky
  // bits.
  auto mode = [](const fs::path& p) { return fs::status(p).permissions() & fs::perms::all; };
  start();
  const fs::perms mine = fs::perms::owner_read | fs::perms::owner_write;
  for (const fs::path& d : {save, state}) EXPECT_EQ(mode(d), fs::perms::owner_all) << d;
  for (const fs::path& f : {save / "store.json", save / "store.json.kept", state / "cubefall.log"})
    EXPECT_EQ(mode(f), mine) << f;
  EXPECT_EQ(mode(save / "notes.txt"), shared);
  EXPECT_EQ(mode(root / "data"), open) << "a folder above the game's own is not the game's to change";

  // The player opens the save to the group, 0600 to 0640, and the second start must not take that
  // back.
  fs::permissions(save / "store.json", mine | fs::perms::group_read);
  start();
  EXPECT_EQ(mode(save / "store.json"), mine | fs::perms::group_read);
}
