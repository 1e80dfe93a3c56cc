// How many times faster than real time the simulation plays: frames of play per second of wall
// time, divided by 60, with the steady bot at the controls. Two cases: level 1 from a fresh save,
// and a level whose weapons are strongly upgraded (debug keys at the start of play), which keeps
// thousands of bullets alive. Run the release build: build/release/sim_speed.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/sim/bot.h"
#include "core/game_state_controller.h"
#include "platform/headless/headless.h"
#include "scenes/game_scene.h"
#include "scenes/runtime.h"

namespace {

struct Result {
  double playSeconds = 0, wallSeconds = 0, bullets = 0;
  int maxBullets = 0;
  std::string result;
};

// Plays one level from program start; `upgrades` are debug keys pressed once play has begun.
Result PlayLevel(uint64_t seed, const std::vector<std::string>& upgrades, double maxPlaySeconds) {
  game::RuntimeOptions options;
  options.seed = seed;
  options.debug = !upgrades.empty();
  game::GameRuntime rt(options);
  rt.Boot();
  eng::Headless h(rt.engine(), 1080, 1920);
  app::sim::Bot bot(h, true, 60);
  auto playing = [&] {
    return rt.engine().activeSceneIndex() == game::kGameSceneIndex && game::GameStateController::IsGame();
  };
  Result r;
  size_t pressed = 0;
  uint64_t playFrames = 0, samples = 0;
  double bulletSum = 0;
  auto* state = static_cast<game::GameStateController*>(nullptr);
  auto start = std::chrono::steady_clock::now();
  for (uint64_t frame = 0; frame < 60ull * 60 * 60; ++frame) {
    bool before = playing();
    if (before && pressed < upgrades.size()) h.PressKey(upgrades[pressed++]);
    h.Step(1.f / 60.f);
    if (before || playing()) ++playFrames;
    if (!state && rt.engine().activeSceneIndex() == game::kGameSceneIndex) state = game::GameStateController::Instance();
    if (state && state->levelEnded()) {
      r.result = "ended";
      break;
    }
    if (playFrames % 60 == 0 && playing()) {
      int n = bot.Count().bullets;
      bulletSum += n;
      ++samples;
      r.maxBullets = std::max(r.maxBullets, n);
    }
    if (static_cast<double>(playFrames) / 60 >= maxPlaySeconds) {
      r.result = "cut";
      break;
    }
    bot.AfterFrame();
  }
  r.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  r.playSeconds = static_cast<double>(playFrames) / 60;
  r.bullets = samples ? bulletSum / static_cast<double>(samples) : 0;
  return r;
}

void Report(const char* name, const std::vector<Result>& runs) {
  double play = 0, wall = 0;
  for (const Result& r : runs) {
    play += r.playSeconds;
    wall += r.wallSeconds;
    std::printf("  %-28s %7.1f s of play in %6.2f s: %6.0fx real time, bullets %6.0f on average, %5d at most (%s)\n",
                name, r.playSeconds, r.wallSeconds, r.playSeconds / r.wallSeconds, r.bullets, r.maxBullets,
                r.result.c_str());
  }
  std::printf("%s: %.0fx real time over %zu runs\n\n", name, play / wall, runs.size());
}

}  // namespace

int main() {
  std::vector<Result> plain;
  for (uint64_t seed = 1; seed <= 5; ++seed) plain.push_back(PlayLevel(seed, {}, 20 * 60));
  Report("level 1, fresh save", plain);

  // Turrets, wide fans, more front bullets, faster fire and bouncing walls.
  std::vector<std::string> keys;
  for (int i = 0; i < 6; ++i) keys.push_back("6");
  for (int i = 0; i < 8; ++i) keys.push_back("1");
  for (int i = 0; i < 4; ++i) keys.push_back("2");
  for (int i = 0; i < 6; ++i) keys.push_back("3");
  for (int i = 0; i < 6; ++i) keys.push_back("4");
  keys.push_back("5");
  std::vector<Result> strong;
  for (uint64_t seed = 1; seed <= 3; ++seed) strong.push_back(PlayLevel(seed, keys, 120));
  Report("strongly upgraded weapons", strong);
  return 0;
}
