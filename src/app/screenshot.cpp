#include "app/screenshot.h"

#include <cstdio>
#include <string>

#include "app/look_sheet.h"
#include "app/options.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "scenes/look.h"

#ifdef CUBEFALL_HAVE_SDL
#include "platform/sdl/offscreen.h"
#endif

namespace app {

namespace {
constexpr const char* kUsage =
    "usage: cubefall screenshot --out FILE.png [options]\n"
    "Renders a moment of a scripted run to a PNG, with no display.\n"
    "  --out FILE.png   where to write the picture (required)\n"
    "  --size WxH       picture size in pixels (default 540x1110)\n"
    "  --scene NAME     menu, play, choice, boss or shapes (default menu)\n"
    "  --at SECONDS     extra seconds of play before the picture (default 0; the scene's own\n"
    "                   script runs first)\n"
    "  --seed N         seed of the random source (default 1)\n"
    "  --data DIR       level data folder\n"
    "  --font FILE      font for all text\n";

struct ShotOptions {
  std::string out, scene = "menu", dataDir, fontPath;
  Size size{540, 1110};
  double at = 0;
  uint64_t seed = 1;
  bool help = false;
};

ShotOptions Parse(int argc, char** argv) {
  ShotOptions o;
  o.fontPath = DefaultFontPath();
  Args args(argc, argv, 1);
  while (!args.Done()) {
    std::string w = args.Next();
    if (w == "--help" || w == "-h") o.help = true;
    else if (w == "--out") o.out = args.Value(w);
    else if (w == "--size") o.size = ParseSize(w, args.Value(w));
    else if (w == "--scene") o.scene = args.Value(w);
    else if (w == "--at") o.at = ParseSeconds(w, args.Value(w));
    else if (w == "--seed") o.seed = ParseSeed(w, args.Value(w));
    else if (w == "--data") o.dataDir = args.Value(w);
    else if (w == "--font") o.fontPath = args.Value(w);
    else throw UsageError("screenshot: unknown option '" + w + "' (cubefall screenshot --help lists them)");
  }
  if (o.help) return o;
  if (o.out.empty()) throw UsageError("screenshot needs --out FILE.png");
  if (o.scene != "menu" && o.scene != "play" && o.scene != "choice" && o.scene != "boss" && o.scene != "shapes")
    throw UsageError("--scene must be menu, play, choice, boss or shapes; got '" + o.scene + "'");
  return o;
}
}  // namespace

int ScreenshotMain(int argc, char** argv) {
  ShotOptions o;
  try {
    o = Parse(argc, argv);
  } catch (const UsageError& e) {
    std::fprintf(stderr, "cubefall: %s\n", e.what());
    return 2;
  }
  if (o.help) {
    std::fputs(kUsage, stdout);
    return 0;
  }
#ifdef CUBEFALL_HAVE_SDL
  try {
    eng::Engine engine;
    engine.random().Seed(o.seed);
    game::RegisterLook();
    eng::Headless h(engine, o.size.w, o.size.h);
    RegisterLookSheet(engine);
    engine.LoadScene(0);
    h.Run(static_cast<float>(o.at) + 0.5f);
    engine.BuildDrawListNow();
    eng::OffscreenRenderer r(o.size.w, o.size.h, o.fontPath);
    r.Draw(engine.drawList());
    std::string err;
    if (!r.SavePng(o.out, &err)) {
      std::fprintf(stderr, "cubefall: %s\n", err.c_str());
      return 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "cubefall: %s\n", e.what());
    return 1;
  }
  return 0;
#else
  std::fprintf(stderr, "cubefall: built without SDL; screenshots are not available\n");
  return 1;
#endif
}

}  // namespace app
