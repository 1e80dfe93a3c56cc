// Cost of drawing a frame of play with SDL's software renderer (what a machine without a usable
// GPU, a virtual machine or a remote desktop falls back to), at window and phone sizes, for three
// moments of the real game:
//   early  a level five seconds in: a few cubes with labels, the ship's bullets, stars, the HUD;
//   late   strong upgrades taken at the start (front and side bullets, fire rate, two turrets,
//          bounce walls), five seconds later: about 390 bullets;
//   crowd  one more of each bullet upgrade: about 880 bullets;
//   walls  the crowd scene of crowd_scene.h (waves every half second, dense walls with a lane,
//          every upgrade, bounces, the steady bot steering): thousands of bullets.
// BM_ExecuteSoftware draws one list over and over; BM_ExecuteSoftwarePlaying lets the game run a
// frame between draws. Only drawing is timed. Text comes from the cache after the first frame,
// as in play. Counters: draw commands (a mean while playing), live bullets at the moment.
//
// bench/draw_peer.sh runs this same file against an older commit, interleaved, with ratios.
// --pictures=DIR saves each benchmark's last frame there (DIR/NAME.png), to compare builds with
// bench/picture_diff.mjs.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <tuple>

#ifndef CUBEFALL_BENCH_DIR
#define CUBEFALL_BENCH_DIR CUBEFALL_DATA_DIR "/../bench"  // older trees, built by draw_peer.sh
#endif
#include "app/sim/bot.h"
#include "crowd_scene.h"
#include "platform/headless/headless.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "platform/sdl/offscreen.h"
#if __has_include("platform/sprite_atlas.h")
#include "platform/sdl/draw_executor.h"
#define CUBEFALL_ATLAS_COUNTS 1  // the engine's atlas counts its bakes
#endif
#if __has_include("platform/canvas_plan.h")
#include "platform/canvas_plan.h"
#define CUBEFALL_CANVAS_PLAN 1  // the browser's frames are planned in the engine
#endif
#include "scenes/game_scene.h"
#include "scenes/runtime.h"
#include "ui/menu_ui_controller.h"
#include "upgrades/grades_in_game.h"
#include "weapons/bullet_controller.h"

namespace {

enum State { kEarly = 0, kLate = 1, kCrowd = 2, kWalls = 3 };

struct Moment {
  std::filesystem::path crowdData;
  eng::MemoryStore store;
  std::unique_ptr<game::GameRuntime> rt;
  std::unique_ptr<eng::Headless> h;
  std::unique_ptr<app::sim::Bot> bot;
  size_t bullets = 0;

  Moment(State state, int w, int hgt) {
    game::RuntimeOptions o;
    o.width = w;
    o.height = hgt;
    o.seed = 5;
    if (state == kWalls) {
      std::string error;
      crowdData = crowd::Data(error);
      if (crowdData.empty()) {
        std::fprintf(stderr, "draw_bench: the crowd scene: %s\n", error.c_str());
        std::exit(1);
      }
      o.dataDir = crowdData;
      o.debug = true;
      store.SetString("Save", crowd::kSave);
    }
    rt = std::make_unique<game::GameRuntime>(o, state == kWalls ? &store : nullptr);
    h = std::make_unique<eng::Headless>(rt->engine(), w, hgt);
    rt->Boot();
    h->RunUntil([&] { return rt->engine().activeSceneName() == game::kGameSceneName; }, 10);
    h->Run(1);
    if (auto* m = rt->engine().FindObjectOfType<game::MenuUIController>()) h->Click(*m->_startGameButton);
    if (state == kWalls) {
      for (const char* k = crowd::kKeys; *k; ++k) h->Step(), h->PressKey(std::string(1, *k));
      bot = std::make_unique<app::sim::Bot>(*h, true, 60);
      for (int i = 0; i < 60 * 8; ++i) Step();
    } else if (state != kEarly) {
      using game::GradeType;
      game::GradesInGame* grades = game::GradesInGame::Instance();
      const int more = state == kCrowd ? 1 : 0;
      const std::pair<GradeType, int> strong[] = {{GradeType::FrontBullet, 4 + more}, {GradeType::SideBullet, 4 + more},
                                                  {GradeType::SpawnRate, 8 + more}, {GradeType::Turel, 2},
                                                  {GradeType::Bounce, 1}};
      for (auto [g, n] : strong)
        for (int i = 0; i < n; ++i) grades->Upgrade(g);
    }
    if (state != kWalls) h->Run(5);
    if (auto* bc = rt->engine().FindObjectOfType<game::BulletController>()) bullets = bc->bullets().size();
    rt->engine().BuildDrawListNow();
  }
  ~Moment() {
    bot.reset();
    h.reset();
    rt.reset();
    crowd::Remove(crowdData);
  }
  // A frame of play (the bot steering, where it plays).
  void Step() {
    h->Step();
    if (bot) bot->AfterFrame();
  }
};

// The game's controllers and events are one per program: one moment lives at a time, kept for
// the next benchmark of the same state and size.
std::unique_ptr<Moment> current;
std::string picturesDir;

// The frame on the target, for comparing builds (kind: the benchmark's own word for it).
void SavePicture(const eng::OffscreenRenderer& r, const char* kind, const benchmark::State& state) {
  if (picturesDir.empty()) return;
  const std::string path = picturesDir + "/" + kind + "-state" + std::to_string(state.range(0)) + "-" +
                           std::to_string(state.range(1)) + "x" + std::to_string(state.range(2)) + ".png";
  std::string error;
  if (!r.SavePng(path, &error)) std::fprintf(stderr, "draw_bench: %s\n", error.c_str());
}
std::tuple<int, int, int> currentKey;
Moment& MomentFor(State s, int w, int h) {
  if (!current || currentKey != std::tuple<int, int, int>{s, w, h}) {
    current.reset();
    current = std::make_unique<Moment>(s, w, h);
    currentKey = {s, w, h};
  }
  return *current;
}

void BM_BuildDrawList(benchmark::State& state) {
  Moment& m = MomentFor(static_cast<State>(state.range(0)), 486, 1000);
  for (auto _ : state) {
    m.rt->engine().BuildDrawListNow();
    benchmark::DoNotOptimize(m.rt->engine().drawList().cmds.size());
  }
  state.counters["commands"] = static_cast<double>(m.rt->engine().drawList().cmds.size());
  state.counters["bullets"] = static_cast<double>(m.bullets);
}
BENCHMARK(BM_BuildDrawList)->ArgName("state")->DenseRange(kEarly, kWalls)->Unit(benchmark::kMicrosecond);

void BM_ExecuteSoftware(benchmark::State& state) {
  const int w = static_cast<int>(state.range(1)), h = static_cast<int>(state.range(2));
  Moment& m = MomentFor(static_cast<State>(state.range(0)), w, h);
  m.rt->engine().BuildDrawListNow();
  const eng::DrawList& list = m.rt->engine().drawList();
  eng::OffscreenRenderer r(w, h, CUBEFALL_FONT_PATH);
  r.Draw(list);  // fills the text cache (and anything else baked once)
  for (auto _ : state) r.Draw(list);
  SavePicture(r, "list", state);
  state.counters["commands"] = static_cast<double>(list.cmds.size());
#ifdef CUBEFALL_ATLAS_COUNTS
  // The looks one frame needs, and the pages they take.
  state.counters["looks"] = static_cast<double>(r.executor().atlas().size());
  state.counters["pages"] = static_cast<double>(r.executor().atlas().pages());
#endif
  state.counters["bullets"] = static_cast<double>(m.bullets);
}
BENCHMARK(BM_ExecuteSoftware)
    ->ArgNames({"state", "w", "h"})
    ->ArgsProduct({{kEarly, kLate, kCrowd, kWalls}, {486}, {1000}})
    ->ArgsProduct({{kEarly, kLate, kCrowd, kWalls}, {1080}, {2340}})
    ->Unit(benchmark::kMillisecond);

// The same, with the game going on between frames (untimed): what changes from frame to frame
// (moving shapes at new sub-pixel places, fading sparks, twinkling stars) is drawn as in play,
// including anything baked for it. Four seconds of play from the moment; the moment is used up.
void BM_ExecuteSoftwarePlaying(benchmark::State& state) {
  const int w = static_cast<int>(state.range(1)), h = static_cast<int>(state.range(2));
  Moment& m = MomentFor(static_cast<State>(state.range(0)), w, h);
  const eng::DrawList& list = m.rt->engine().drawList();
  eng::OffscreenRenderer r(w, h, CUBEFALL_FONT_PATH);
  double commands = 0;
#ifdef CUBEFALL_ATLAS_COUNTS
  const uint64_t bakes0 = r.executor().atlas().bakes(), resets0 = r.executor().atlas().resets();
#endif
  for (auto _ : state) {
    state.PauseTiming();
    m.Step();
    m.rt->engine().BuildDrawListNow();
    commands += static_cast<double>(list.cmds.size());
    state.ResumeTiming();
    r.Draw(list);
  }
  SavePicture(r, "playing", state);
  state.counters["commands"] = commands / static_cast<double>(state.iterations());
  state.counters["bullets"] = static_cast<double>(m.bullets);
#ifdef CUBEFALL_ATLAS_COUNTS
  // Sprites baked and start-overs of the whole atlas, a frame (the first frame's bakes included).
  const double frames = static_cast<double>(state.iterations());
  state.counters["bakes"] = static_cast<double>(r.executor().atlas().bakes() - bakes0) / frames;
  state.counters["resets"] = static_cast<double>(r.executor().atlas().resets() - resets0) / frames;
#endif
  current.reset();
}
BENCHMARK(BM_ExecuteSoftwarePlaying)
    ->ArgNames({"state", "w", "h"})
    ->ArgsProduct({{kEarly, kLate, kCrowd, kWalls}, {486}, {1000}})
    ->ArgsProduct({{kEarly, kLate, kCrowd, kWalls}, {1080}, {2340}})
    ->Iterations(240)
    ->Unit(benchmark::kMillisecond);

#ifdef CUBEFALL_CANVAS_PLAN
// The browser's side of a frame in the engine: the plan the page carries out (its canvas work
// is measured by bench/frames.mjs). 780x1688: a phone of 390x844 CSS pixels at two canvas
// pixels each.
void BM_CanvasPlanPlaying(benchmark::State& state) {
  const int w = static_cast<int>(state.range(1)), h = static_cast<int>(state.range(2));
  Moment& m = MomentFor(static_cast<State>(state.range(0)), w, h);
  const eng::DrawList& list = m.rt->engine().drawList();
  eng::CanvasPlan plan;
  double commands = 0, words = 0, bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    m.Step();
    m.rt->engine().BuildDrawListNow();
    commands += static_cast<double>(list.cmds.size());
    state.ResumeTiming();
    plan.Build(list, {0, 0, w, h});
    words += static_cast<double>(plan.words().size());
    bytes += static_cast<double>(plan.bytes().size());
  }
  const double frames = static_cast<double>(state.iterations());
  state.counters["commands"] = commands / frames;
  state.counters["words"] = words / frames;
  state.counters["bytes"] = bytes / frames;
  state.counters["bakes"] = static_cast<double>(plan.atlas().bakes()) / frames;
  state.counters["resets"] = static_cast<double>(plan.atlas().resets()) / frames;
  current.reset();
}
BENCHMARK(BM_CanvasPlanPlaying)
    ->ArgNames({"state", "w", "h"})
    ->ArgsProduct({{kEarly, kLate, kCrowd}, {486}, {1000}})
    ->ArgsProduct({{kEarly, kLate, kCrowd}, {780}, {1688}})
    ->Iterations(240)
    ->Unit(benchmark::kMillisecond);
#endif

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--pictures=", 11) == 0) {
      picturesDir = argv[i] + 11;
      std::memmove(argv + i, argv + i + 1, static_cast<size_t>(argc - i) * sizeof(char*));  // argv[argc] is null
      --argc;
      --i;
    }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  current.reset();  // before the program's own statics go
}
