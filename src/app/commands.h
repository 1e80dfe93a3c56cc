// The options of the game in a window and of `cubefall screenshot`, each from its table.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/cli.h"
#include "app/options.h"

namespace app {

struct PlayOptions {
  std::string saveDir, stateDir, dataDir, fontPath;
  uint64_t seed = 0;
  bool seedGiven = false;  // else the clock seeds the run
  Size window{486, 1000};
  bool debug = false, vsync = true;
};
const cli::Command& PlayCommand();
std::vector<cli::Option> PlayTable(PlayOptions& o);
// Reads the words after the program's name into `o`. Returns the exit code when the program
// should stop here (after --help, --version or a bad value, which is named on stderr).
std::optional<int> ReadPlayOptions(const std::vector<std::string>& words, PlayOptions& o);

struct ShotOptions {
  std::string out, scene = "menu", dataDir, fontPath;
  Size size{540, 1110};
  double at = 0;
  uint64_t seed = 1;
  bool debug = false;
};
const cli::Command& ShotCommand();
std::vector<cli::Option> ShotTable(ShotOptions& o);
// The words after "screenshot"; as ReadPlayOptions. Also checks that --out can be written.
std::optional<int> ReadShotOptions(const std::vector<std::string>& words, ShotOptions& o);

}  // namespace app
