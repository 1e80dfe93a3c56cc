/*
 * Runs the game in a window: it reads the options, finds the resources, starts the runtime and
 * opens a window on the runtime's engine. Only then does it boot the game, set the icon and hand
 * control to the window's Run. When the SDL front end is not built in, the options are still read,
 * but the call then prints a message and returns kExitFailed.
 */
#include "app/play.h"

#include <chrono>
#include <cstdio>
#include <string>

#include "app/commands.h"
#include "app/icon.h"
#include "app/launch.h"

#ifdef CUBEFALL_HAVE_SDL
#include "platform/sdl/sdl_window.h"
#endif

namespace app {

namespace {
#ifdef CUBEFALL_HAVE_SDL
// No display, or a --font that is not a font: bad input, like a bad option.
eng::SdlWindow OpenWindow(eng::Engine& engine, const eng::WindowOptions& wo, const std::string& fontFrom) {
  try {
    return eng::SdlWindow(engine, wo);
  } catch (const eng::NoDisplayError& e) {
    throw UsageError(e.what());
  } catch (const eng::FontError& e) {
    // A font that can be traced to a source becomes a usage error naming it; otherwise the
    // FontError goes on unchanged.
    if (!fontFrom.empty()) throw UsageError(fontFrom + ": " + e.what());
    throw;
  }
}
#endif

}  // namespace

int PlayMain(int argc, char** argv) {
  PlayOptions o;
  if (auto stop = ReadPlayOptions({argv + (argc > 0 ? 1 : 0), argv + argc}, o)) return *stop;
#ifdef CUBEFALL_HAVE_SDL
  return Launch(ToStderr("cubefall: "), [&] {
    const Resources found = FindResources(o.dataDir, o.fontPath, true);
    game::RuntimeOptions ro;
    ro.saveDir = o.saveDir;
    ro.stateDir = o.stateDir;
    // Without a given seed the clock's tick count is used, so separate starts get different seeds.
    ro.seed = o.seedGiven ? o.seed : static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    ro.debug = o.debug;
    ro.alertsToStderr = true;
    auto rt = StartRuntime(ro, found);
    eng::WindowOptions wo;
    wo.width = o.window.w;
    wo.height = o.window.h;
    wo.fontPath = RequireFont(found);
    wo.vsync = o.vsync;
    eng::SdlWindow window = OpenWindow(rt->engine(), wo, found.fontFrom);
    rt->Boot();  // registers the shapes too
    window.SetIcon(GameIcon(64));
    window.Run();
    return 0;
  });
#else
  std::fprintf(stderr, "cubefall: built without the SDL front end; only 'simulate' is available\n");
  return kExitFailed;
#endif
}

}  // namespace app
