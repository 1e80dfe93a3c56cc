// Options of `cubefall simulate`, read from its command line.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "app/sim/data_overrides.h"
#include "app/sim/novice.h"
#include "app/sim/sweep.h"

namespace app::sim {

struct SimOptions {
  int levels = 1;
  uint64_t seed = 1;
  SeedList seeds;                   // --seeds: one run per seed, and their aggregate
  int jobs = 0;                     // worker processes for --seeds (0: one per core)
  std::filesystem::path reportPath; // --report: the aggregate drawn as an HTML page
  std::vector<std::filesystem::path> merge;  // --merge: aggregate these JSON documents instead
  std::vector<DataOverride> sets;   // --set: values of the level data changed for the run
  std::filesystem::path comparePath;  // --compare: variants run against the plain data
  bool lifeStart = false;           // --life-start given: the difficulty experiment
  int lifeStartBase = 1, lifeStartStep = 0;
  double fps = 60;                  // frame time 1 / fps
  std::string bot = "steady";       // "steady", "novice" or "idle"
  NoviceParams novice;              // the novice bot's parameters (--bot-param)
  bool botParams = false;           // some were given
  std::filesystem::path saveDir;    // empty: a new temporary folder, removed afterwards
  std::filesystem::path dataDir;    // empty: the game's own data folder
  bool metrics = true;              // false: no app-metrics client
  std::filesystem::path tracePath;  // empty: no trace file
  std::filesystem::path plotPath;   // empty: no plot
  std::filesystem::path audioPath;  // empty: silent; else the mixed sound of the run as a WAV
  bool json = false;                // summary as one JSON document
  double maxMinutes = 20;           // simulated time per level before giving up
  bool help = false;
};

struct ParsedOptions {
  SimOptions options;
  std::string error;  // empty when the command line was good
};

// `args` are the words after "simulate". Accepts "--name value" and "--name=value".
ParsedOptions ParseSimOptions(const std::vector<std::string>& args);
std::string SimUsage();

}  // namespace app::sim
