// cubefall: plays in a window, or simulates, or renders a screenshot.
#include <cstdio>
#include <cstring>
#include <string>

#include "app/launch.h"
#include "app/paths.h"
#include "app/play.h"
#include "app/screenshot.h"
#include "app/simulate.h"
#include "platform/output_file.h"

namespace {
// The version, then where this copy of the game finds its data and its font.
int PrintVersion() {
  std::printf("cubefall %s\n", CUBEFALL_VERSION);
  const app::Resources found = app::FindResources({}, "", true);
  std::printf("level data: %s\n", found.dataDir.empty() ? found.dataProblem.c_str() : found.dataDir.string().c_str());
  std::printf("font: %s\n", found.font.empty() ? "none found" : found.font.c_str());
  return 0;
}

int Run(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "simulate") == 0) return app::SimulateMain(argc - 1, argv + 1);
  if (argc > 1 && std::strcmp(argv[1], "screenshot") == 0) return app::ScreenshotMain(argc - 1, argv + 1);
  if (argc > 1 && std::strcmp(argv[1], "--version") == 0) return PrintVersion();
  return app::PlayMain(argc, argv);
}
}  // namespace

int main(int argc, char** argv) {
  int rc = Run(argc, argv);
  // A report or document that did not reach its reader (a full disk behind ">") is a failure.
  std::string why;
  if (!eng::CloseStdout(&why)) {
    std::fprintf(stderr, "cubefall: %s\n", why.c_str());
    if (rc == 0) rc = app::kExitFailed;
  }
  return rc;
}
