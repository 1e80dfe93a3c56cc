// Options of `cubefall simulate`, read from its command line.
#pragma once

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/cli.h"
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
  std::vector<std::string> bots;    // with --campaign, --bot may name several: each is run
  NoviceParams novice;              // the novice bot's parameters (--bot-param)
  bool botParams = false;           // some were given
  std::set<std::string> pinned;     // their names: a population leaves these as given
  std::vector<std::string> botParamTexts;  // as given, for the aggregate's header
  int campaign = 0;                 // --campaign N: levels 1..N from a fresh save (0: attempts mode)
  int attempts = 10;                // --attempts K: tries at one level before a campaign stops there
  double playMinutes = 0;           // --play-minutes M: a campaign also stops after M minutes of play
  NovicePopulation population;      // --range: where each seed's novice is drawn from
  bool ranges = false;              // some --range was given
  bool goals = false;               // --goals: the campaigns of the balance goals, and their table
  std::filesystem::path saveDir;    // empty: a new temporary folder, removed afterwards
  std::filesystem::path dataDir;    // empty: the game's own data folder
  bool metrics = true;              // false: no app-metrics client
  std::filesystem::path tracePath;  // empty: no trace file
  std::filesystem::path plotPath;   // empty: no plot
  std::filesystem::path audioPath;  // empty: silent; else the mixed sound of the run as a WAV
  bool json = false;                // summary as one JSON document
  double maxMinutes = 20;           // simulated time per level before giving up
};

struct ParsedOptions {
  SimOptions options;
  std::string error;  // empty when the command line was good
  cli::Parsed::Stop stop = cli::Parsed::Stop::None;  // --help or --version was given
};

// Whether each seed draws its own novice: in a campaign, with --goals or with a --range.
bool DrawsNovices(const SimOptions& o);

// The command line's table: each option, where it goes in `o`, its range and its help.
std::vector<cli::Option> SimTable(SimOptions& o);
const cli::Command& SimCommand();
// `args` are the words after "simulate"; see cli.h for the forms.
ParsedOptions ParseSimOptions(const std::vector<std::string>& args);
std::string SimUsage();

}  // namespace app::sim
