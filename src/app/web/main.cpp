// cubefall in the browser: the game on the web front end, its progress in localStorage and its
// analytics on the console. The browser keeps calling the frame after main returns.
//
// Page options (the address's query): ?debug turns on the developer aids, ?seed=N fixes the
// random source for a repeatable run. ?look shows the sheet of every shape instead of the game,
// and ?frames=N holds the picture after N frames of 1/60 s (as `cubefall screenshot --scene
// shapes` takes it after 30).
#include <emscripten/emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/launch.h"
#include "app/look_sheet.h"
#include "platform/web/local_storage_store.h"
#include "platform/web/web_analytics.h"
#include "platform/web/web_front_end.h"
#include "scenes/look.h"

extern "C" {
void cf_fail(const char* msg);
char* cf_query(const char* name);  // malloc'd value of ?name=value ("" for a bare ?name), or null
}

namespace {

bool Query(const char* name, std::string* value) {
  char* v = cf_query(name);
  if (!v) return false;
  if (value) *value = v;
  std::free(v);
  return true;
}

// The sheet of shapes on an engine of its own, as the desktop's screenshot makes it.
void ShowLookSheet() {
  static eng::Engine sheet;
  static std::unique_ptr<eng::WebFrontEnd> front;
  game::RegisterLook();
  front = std::make_unique<eng::WebFrontEnd>(sheet);
  app::RegisterLookSheet(sheet);
  std::string frames;
  if (Query("frames", &frames)) {
    char* end = nullptr;
    const long n = std::strtol(frames.c_str(), &end, 10);
    if (!frames.empty() && end && *end == '\0' && n >= 0 && n <= 1000000)
      front->HoldAfter(static_cast<int>(n));
    else
      std::printf("cubefall: ignoring frames '%s' (wants a whole number)\n", frames.c_str());
  }
  sheet.LoadScene(0);
  front->Start();
}

}  // namespace

int main() {
  if (Query("look", nullptr)) {
    ShowLookSheet();
    return 0;
  }
  static eng::LocalStorageStore store;
  static eng::WebAnalytics analytics;
  static std::unique_ptr<game::GameRuntime> runtime;
  static std::unique_ptr<eng::WebFrontEnd> front;
  app::Launch([](const std::string& message) { cf_fail(("cubefall could not start: " + message).c_str()); }, [] {
    game::RuntimeOptions o;
    o.debug = Query("debug", nullptr);
    o.seed = static_cast<uint64_t>(emscripten_get_now() * 1000.0) ^ static_cast<uint64_t>(emscripten_random() * 4294967296.0);
    std::string seed;
    if (Query("seed", &seed)) {
      char* end = nullptr;
      unsigned long long s = std::strtoull(seed.c_str(), &end, 10);
      if (!seed.empty() && end && *end == '\0')
        o.seed = s;
      else
        std::printf("cubefall: ignoring seed '%s' (wants a whole number)\n", seed.c_str());
    }
    // The sounds are made over the first frames: all at once they would hold the page's start
    // as one long task, and the page plays none before the first touch anyway.
    o.soundsLater = true;
    eng::AnalyticsServices services = analytics.Services();
    runtime = app::StartRuntime(o, app::FindResources("/data", "", false), &store, &services);  // in the bundle
    eng::Engine& engine = runtime->engine();
    // Warnings and failures always reach the console; the routine lines (some at every volley)
    // only with ?debug.
    engine.log().alert = [](const std::string& line, eng::LogLevel level) {
      std::fprintf(stderr, "cubefall: %s\n", eng::WithLevel(line, level).c_str());
    };
    if (o.debug) engine.log().file = [](const std::string& line, eng::LogLevel level) {
      if (level == eng::LogLevel::Info) std::puts(line.c_str());
    };
    analytics.Attach(engine);
    front = std::make_unique<eng::WebFrontEnd>(engine);
    // A couple of milliseconds a frame, so a slow phone's frames stay short.
    front->AfterFrames([] {
      const double until = emscripten_get_now() + 2.0;
      bool done = false;
      while (!done && emscripten_get_now() < until) done = runtime->MakeSounds(4096);
      return done;
    });
    runtime->Boot();
    front->Start();
    return 0;
  });
  return 0;
}
