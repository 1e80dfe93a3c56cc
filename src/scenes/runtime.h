// The one way to start the game: every front end, the simulation and the tests go through it.
//
//   game::RuntimeOptions o; o.saveDir = dir;
//   game::GameRuntime rt(o);                              // throws DataError on bad level data
//   rt.Boot();                                            // start-up scene; the gate opens later
//   eng::Headless h(rt.engine(), 1080, 1920); h.Run(1);
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "platform/analytics.h"
#include "platform/engine.h"
#include "platform/store.h"
#include "scenes/game_data.h"

namespace eng {
class JsonLinesSink;
class LocalSocialPlatform;
class LocalGameAnalytics;
class LocalAppMetrics;
}  // namespace eng

namespace game {

namespace sounds {
class Baking;
}

struct RuntimeOptions {
  std::filesystem::path dataDir;  // empty: the data shipped beside the executable (FindDataDir)
  std::filesystem::path saveDir;  // empty: a memory store and no analytics file
  // Where the log and the analytics queue go; empty: the save folder. When it differs, those
  // files left in the save folder by an older version are moved here first.
  std::filesystem::path stateDir;
  uint64_t seed = 1;
  bool debug = false;    // debug keys and aids
  bool metrics = true;   // false: the app-metrics client is absent
  bool alertsToStderr = false;  // the log's warnings and failures also go to stderr
  // Panels wait for a boss kill's or the end's burst before they enter. The simulation turns
  // it off: no one watches, and its bot then answers at once, as it always has.
  bool panelsWaitForBursts = true;
  int width = 1080, height = 1920;
  // The sounds are made a slice at a time by MakeSounds (the page's first frames), each silent
  // until it is made, instead of all at start-up.
  bool soundsLater = false;
  // false: every sound is registered silent, none made (a front end that plays nothing, as the
  // simulation without a recording and the benchmarks). Played or not, the game runs the same.
  bool sounds = true;
};

// The simulation's difficulty experiment, never used by the game itself: the life formula's start
// value becomes base + step x (level - 1) instead of the fixed 1.
void SetLifeStartExperiment(int base, int step);

class GameRuntime {
 public:
  explicit GameRuntime(RuntimeOptions options, eng::KeyValueStore* store = nullptr,
                       eng::AnalyticsServices* services = nullptr);
  ~GameRuntime();
  GameRuntime(const GameRuntime&) = delete;
  GameRuntime& operator=(const GameRuntime&) = delete;

  eng::Engine& engine() { return *engine_; }
  const GameData& data() const { return data_; }
  const RuntimeOptions& options() const { return options_; }
  // Registers the start-up scene (0) and the game scene (1), the game's shapes, and loads scene 0.
  void Boot();
  // The analytics file's writer; null when saveDir is empty or services were given.
  eng::JsonLinesSink* analyticsSink() { return publicSink_; }
  // With soundsLater: makes up to `samples` more samples of the sounds; true once all are made
  // (at once without soundsLater).
  bool MakeSounds(size_t samples);

 private:
  RuntimeOptions options_;
  GameData data_;
  std::unique_ptr<eng::Engine> engine_;
  std::unique_ptr<eng::LogFile> logFile_;  // stateDir/cubefall.log, every line of the log
  std::unique_ptr<eng::KeyValueStore> ownStore_;
  std::unique_ptr<eng::JsonLinesSink> sink_;
  std::unique_ptr<eng::LocalSocialPlatform> social_;
  std::unique_ptr<eng::LocalGameAnalytics> gameAnalytics_;
  std::unique_ptr<eng::LocalAppMetrics> appMetrics_;
  eng::JsonLinesSink* publicSink_ = nullptr;
  std::unique_ptr<sounds::Baking> sounds_;  // with soundsLater, until every sound is made
};

}  // namespace game
