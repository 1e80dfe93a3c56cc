// Cost of drawing a frame of play: building the draw list from the scene, and executing it with
// SDL's software renderer (the slowest renderer a window can fall back to) at window and phone
// sizes. Text comes from the cache after the first frame, as in play.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "platform/sdl/offscreen.h"
#include "scenes/game_scene.h"
#include "scenes/runtime.h"
#include "ui/menu_ui_controller.h"

namespace {

// A level a few seconds in: cubes with labels, bullets, stars, the HUD.
struct PlayMoment {
  std::unique_ptr<game::GameRuntime> rt;
  std::unique_ptr<eng::Headless> h;
  PlayMoment(int w, int hgt) {
    game::RuntimeOptions o;
    o.width = w;
    o.height = hgt;
    o.seed = 5;
    rt = std::make_unique<game::GameRuntime>(o);
    h = std::make_unique<eng::Headless>(rt->engine(), w, hgt);
    rt->Boot();
    h->RunUntil([&] { return rt->engine().activeSceneName() == game::kGameSceneName; }, 10);
    h->Run(1);
    if (auto* m = rt->engine().FindObjectOfType<game::MenuUIController>()) h->Click(*m->_startGameButton);
    h->Run(5);
    rt->engine().BuildDrawListNow();
  }
};

void BM_BuildDrawList(benchmark::State& state) {
  PlayMoment m(486, 1000);
  for (auto _ : state) {
    m.rt->engine().BuildDrawListNow();
    benchmark::DoNotOptimize(m.rt->engine().drawList().cmds.size());
  }
  state.counters["commands"] = static_cast<double>(m.rt->engine().drawList().cmds.size());
}
BENCHMARK(BM_BuildDrawList)->Unit(benchmark::kMicrosecond);

void BM_ExecuteSoftware(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  PlayMoment m(w, h);
  eng::OffscreenRenderer r(w, h, CUBEFALL_FONT_PATH);
  r.Draw(m.rt->engine().drawList());  // fills the text cache
  for (auto _ : state) r.Draw(m.rt->engine().drawList());
  state.counters["commands"] = static_cast<double>(m.rt->engine().drawList().cmds.size());
}
BENCHMARK(BM_ExecuteSoftware)->Args({486, 1000})->Args({1080, 2220})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
