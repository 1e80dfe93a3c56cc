/*
 * Assembles a playable game around one engine and takes it down again. The constructor loads the
 * data, then sets up sound, log, store and analytics, using the caller's store and services when
 * given and its own otherwise. Boot must follow before there is a scene to run; it registers the
 * scene builders and shapes and loads the start-up scene. With late sounds, MakeSounds is called
 * repeatedly until it returns true.
 */
#include "scenes/runtime.h"

#include <string>
#include <vector>

#include "enemies/enemy_lifes_in_level.h"
#include "persistence/save.h"
#include "persistence/save_manager.h"
#include "platform/file_store.h"
#include "platform/local_analytics.h"
#include "platform/log_file.h"
#include "platform/user_dirs.h"
#include "scenes/data_dir.h"
#include "scenes/data_error.h"
#include "scenes/game_scene.h"
#include "scenes/look.h"
#include "scenes/sound_bank.h"

namespace game {

// Members are initialised in the order of their declaration, so options_ must stay ahead of data_.
// The folder that was found is written back into options_, so options() and the log report the
// real one.
GameRuntime::GameRuntime(RuntimeOptions options, eng::KeyValueStore* store, eng::AnalyticsServices* services)
    : options_(std::move(options)),
      data_(LoadGameData(options_.dataDir = FindDataDir(options_.dataDir))),
      engine_(std::make_unique<eng::Engine>()) {
  eng::Engine& e = *engine_;
  if (!options_.panelsWaitForBursts) {
    data_.player.panelEntranceWait = 0;
    // Segments of the level curve have player data of their own, so zeroing the base data alone
    // would leave the wait in those levels.
    for (LevelSegment& s : data_.curve) s.data->player.panelEntranceWait = 0;
  }
  e.log().Write("level data: " + options_.dataDir.string());
  e.random().Seed(options_.seed);
  e.debug = options_.debug;
  e.SetScreenSize(options_.width, options_.height);
  if (!options_.sounds)
    sounds::AddSilent(e.audio());
  else if (options_.soundsLater)
    sounds_ = std::make_unique<sounds::Baking>(e.audio());
  else
    sounds::AddTo(e.audio());

  // Messages from the steps below are kept here and written once the sinks are attached, since the
  // log file is opened only after the old files have been moved.
  std::vector<std::string> moved;
  if (!options_.saveDir.empty()) {
    // The state folder counts only together with a save folder: with saveDir empty, neither a log
    // file nor an analytics file is set up, even if stateDir is given.
    if (options_.stateDir.empty()) options_.stateDir = options_.saveDir;
    std::string why;
    if (!eng::MakePrivateDirs(options_.saveDir, &why)) throw DataError("cannot create the save folder: " + why);
    if (!eng::MakePrivateDirs(options_.stateDir, &why)) throw DataError("cannot create the folder of the log: " + why);
    // An older version's files: made private (the save folder may hold its log and queue too),
    // then the log and queue moved to their place.
    moved = eng::TightenOldModes(options_.saveDir, {"store.json", "cubefall.log", "analytics.jsonl"});
    for (std::string& line : eng::TightenOldModes(options_.stateDir, {"cubefall.log", "analytics.jsonl"}))
      moved.push_back(std::move(line));
    for (std::string& line : eng::MoveOldFiles(options_.saveDir, options_.stateDir, {"cubefall.log", "cubefall.log.1", "analytics.jsonl"}))
      moved.push_back(std::move(line));
    logFile_ = std::make_unique<eng::LogFile>(options_.stateDir / "cubefall.log");
  }
  const std::filesystem::path& stateDir = options_.stateDir;
  eng::AttachLogSinks(e.log(), logFile_ && logFile_->ok() ? logFile_.get() : nullptr, options_.alertsToStderr);
  for (const std::string& line : moved) e.log().Write(line);
  // A log file that cannot be opened costs only a warning, unlike a folder that cannot be created,
  // which stops the start.
  if (logFile_ && !logFile_->ok()) e.log().Warning("cannot write the log file: " + logFile_->problem());
  if (store) {
    // The caller keeps ownership, and the store must outlive this runtime because the engine may
    // still use it while being destroyed.
    e.SetStore(store);
  } else {
    if (options_.saveDir.empty())
      ownStore_ = std::make_unique<eng::MemoryStore>();
    else
      ownStore_ = std::make_unique<eng::FileStore>(options_.saveDir, &e.log());
    e.SetStore(ownStore_.get());
  }

  if (services) {
    e.analytics() = *services;
  } else {
    // Without a save folder the events go nowhere, but the services still answer as usual.
    eng::LogBuffer* log = &e.log();
    sink_ = std::make_unique<eng::JsonLinesSink>(
        options_.saveDir.empty() ? std::filesystem::path() : stateDir / "analytics.jsonl",
        [log](const std::string& why) { log->Warning(why); });
    if (!options_.saveDir.empty()) publicSink_ = sink_.get();
    eng::Engine* ep = &e;
    // Callbacks are handed to the engine's Post instead of being called directly by the platform
    // object.
    social_ = std::make_unique<eng::LocalSocialPlatform>([ep](std::function<void()> fn) { ep->Post(std::move(fn)); });
    gameAnalytics_ = std::make_unique<eng::LocalGameAnalytics>(*sink_);
    if (options_.metrics) appMetrics_ = std::make_unique<eng::LocalAppMetrics>(*sink_);
    // The metrics pointer is null when options_.metrics is false.
    e.analytics() = {social_.get(), gameAnalytics_.get(), appMetrics_.get()};
  }
}

// Members declared later are destroyed first, so left to itself the store, services and log file
// would go before the engine. The explicit resets turn that order round.
GameRuntime::~GameRuntime() {
  sounds_.reset();  // it holds the engine's audio service
  // The engine's objects go first: their destruction steps may still reach the store and services.
  engine_.reset();
  // The engine's log was given a raw pointer to this file, so it has to outlast the engine.
  logFile_.reset();
}

bool GameRuntime::MakeSounds(size_t samples) {
  // Dropping the finished baker makes later calls return true at once.
  if (sounds_ && sounds_->Step(samples)) sounds_.reset();
  return !sounds_;
}

void GameRuntime::Boot() {
  eng::Engine& e = *engine_;
  e.RegisterScene(kStartupSceneIndex, kStartupSceneName, [](eng::Engine& en) { BuildStartupScene(en); });
  // The scene is made for the level on record: the level curve gives each level its own data.
  e.RegisterScene(kGameSceneIndex, kGameSceneName, [this](eng::Engine& en) {
    int level = 1;
    // The save is read when the scene is built, not at Boot, so a reload picks up the level
    // reached since. Without a save the level is 1.
    if (en.store().HasKey(SaveManager::SaveKey)) level = Save::FromJsonText(en.store().GetString(SaveManager::SaveKey)).record.Level;
    BuildGameScene(en, data_.ForLevel(level));
  });
  // Shapes are registered before the first scene loads, because sprites refer to them by name.
  RegisterLook();
  e.LoadScene(kStartupSceneIndex);
}

void SetLifeStartExperiment(int base, int step) {
  // The setting is static and so applies to the whole process, not to one runtime. With base 3 and
  // step 2, level 5 starts from 3 + 2 x 4 = 11.
  EnemyLifesInLevel::SetStartCurveForExperiment(EnemyLifesInLevel::StartCurve{base, step});
}

}  // namespace game
