// cubefall: plays in a window, or simulates, or renders a screenshot.
#include <cstdio>
#include <cstring>
#include <string>

#include "app/launch.h"
#include "app/play.h"
#include "app/screenshot.h"
#include "app/simulate.h"
#include "platform/output_file.h"

namespace {
int Run(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "simulate") == 0) return app::SimulateMain(argc - 1, argv + 1);
  if (argc > 1 && std::strcmp(argv[1], "screenshot") == 0) return app::ScreenshotMain(argc - 1, argv + 1);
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
