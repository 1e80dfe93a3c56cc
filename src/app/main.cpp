// cubefall: plays in a window, or simulates, or renders a screenshot.
#include <cstdio>
#include <cstring>

#include "app/paths.h"
#include "app/play.h"
#include "app/screenshot.h"
#include "app/simulate.h"
#include "scenes/data_dir.h"
#include "scenes/data_reader.h"

namespace {
// The version, then where this copy of the game finds its data and its font.
int PrintVersion() {
  std::printf("cubefall %s\n", CUBEFALL_VERSION);
  try {
    std::printf("level data: %s\n", game::FindDataDir({}).string().c_str());
  } catch (const game::DataError& e) {
    std::printf("level data: %s\n", e.what());
  }
  const std::string font = app::FindFont("");
  std::printf("font: %s\n", font.empty() ? "none found" : font.c_str());
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "simulate") == 0) return app::SimulateMain(argc - 1, argv + 1);
  if (argc > 1 && std::strcmp(argv[1], "screenshot") == 0) return app::ScreenshotMain(argc - 1, argv + 1);
  if (argc > 1 && std::strcmp(argv[1], "--version") == 0) return PrintVersion();
  return app::PlayMain(argc, argv);
}
