#include "app/play.h"

#include <chrono>
#include <cstdio>
#include <string>

#include "app/icon.h"
#include "app/launch.h"
#include "app/options.h"

#ifdef CUBEFALL_HAVE_SDL
#include "platform/sdl/sdl_window.h"
#endif

namespace app {

namespace {
constexpr const char* kUsage =
    "usage: cubefall [options]                 play in a window\n"
    "       cubefall simulate [options]        play levels with a bot, no window (simulate --help)\n"
    "       cubefall screenshot --out FILE.png [options]   render a moment to a PNG (screenshot --help)\n"
    "\n"
    "options:\n"
    "  --save-dir DIR   where progress, the log and analytics.jsonl are kept (default: progress\n"
    "                   in $XDG_DATA_HOME/cubefall, else ~/.local/share/cubefall; the log and\n"
    "                   analytics.jsonl in $XDG_STATE_HOME/cubefall, else ~/.local/state/cubefall)\n"
    "  --data DIR       level data folder (default: the one installed with the game)\n"
    "  --seed N         seed of the random source, for a repeatable run (default: from the clock)\n"
    "  --window WxH     window size in points (default 486x1000); resizable later\n"
    "  --debug          developer aids: keys 1-6 and R (upgrades), B (boss kill), the debug panel\n"
    "  --font FILE      font for all text (default $CUBEFALL_FONT_PATH, else DejaVu Sans Bold\n"
    "                   as fontconfig finds it)\n"
    "  --no-vsync       pace frames by the target frame rate instead of vertical sync\n"
    "  --version, --help\n"
    "\n"
    "Drag with the left mouse button (or a finger) to steer; the ship fires on its own.\n"
    "F11 toggles full screen.\n";

struct PlayOptions {
  std::string saveDir, stateDir, dataDir, fontPath;
  std::optional<uint64_t> seed;
  Size window{486, 1000};
  bool debug = false, vsync = true, help = false;
};

#ifdef CUBEFALL_HAVE_SDL
// No display, or a --font that is not a font: bad input, like a bad option.
eng::SdlWindow OpenWindow(eng::Engine& engine, const eng::WindowOptions& wo, const std::string& fontFrom) {
  try {
    return eng::SdlWindow(engine, wo);
  } catch (const eng::NoDisplayError& e) {
    throw UsageError(e.what());
  } catch (const eng::FontError& e) {
    if (!fontFrom.empty()) throw UsageError(fontFrom + ": " + e.what());
    throw;
  }
}
#endif

PlayOptions Parse(int argc, char** argv) {
  PlayOptions o;
  Args args(argc, argv, 1);
  while (!args.Done()) {
    std::string w = args.Next();
    if ((w == "--help" || w == "-h") && args.Flag(w)) o.help = true;
    else if (w == "--save-dir") o.saveDir = args.Value(w);
    else if (w == "--data") o.dataDir = args.Value(w);
    else if (w == "--seed") o.seed = ParseSeed(w, args.Value(w));
    else if (w == "--window") o.window = ParseSize(w, args.Value(w));
    else if (w == "--font") o.fontPath = args.Value(w);
    else if (w == "--debug" && args.Flag(w)) o.debug = true;
    else if (w == "--no-vsync" && args.Flag(w)) o.vsync = false;
    else throw UsageError("unknown option '" + w + "' (cubefall --help lists them)");
  }
  if (o.saveDir.empty()) {  // --save-dir keeps everything in the one folder
    o.saveDir = DefaultSaveDir();
    o.stateDir = DefaultStateDir();
  }
  if (o.saveDir.empty()) throw UsageError("no save folder: set HOME or XDG_DATA_HOME, or pass --save-dir DIR");
  return o;
}
}  // namespace

int PlayMain(int argc, char** argv) {
  PlayOptions o;
  if (auto stop = ReadOptions(o, [&] { return Parse(argc, argv); }, kUsage)) return *stop;
#ifdef CUBEFALL_HAVE_SDL
  return Launch(ToStderr("cubefall: "), [&] {
    const Resources found = FindResources(o.dataDir, o.fontPath, true);
    game::RuntimeOptions ro;
    ro.saveDir = o.saveDir;
    ro.stateDir = o.stateDir;
    ro.seed = o.seed ? *o.seed : static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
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
