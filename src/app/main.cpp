// cubefall: plays in a window, or simulates, or renders a screenshot.
#include <cstdio>
#include <cstring>

#include "app/play.h"
#include "app/screenshot.h"
#include "app/simulate.h"

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "simulate") == 0) return app::SimulateMain(argc - 1, argv + 1);
  if (argc > 1 && std::strcmp(argv[1], "screenshot") == 0) return app::ScreenshotMain(argc - 1, argv + 1);
  if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("cubefall %s\n", CUBEFALL_VERSION);
    return 0;
  }
  return app::PlayMain(argc, argv);
}
