// Starting the real game for tests: a copy of the level data with chosen changes, a memory
// store, recorded analytics, the trace collected, and the headless front end.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/game_state_controller.h"
#include "fresh_dir.h"
#include "core/trace_json.h"
#include "platform/headless/headless.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "scenes/runtime.h"

namespace testing_support {

// A copy of data/ under the test folder, with level.json changed by `patch`.
inline std::filesystem::path PatchedDataDir(const std::string& name, const std::function<void(eng::Json&)>& patch) {
  namespace fs = std::filesystem;
  fs::path dir = FreshDir(fs::path("data") / name);
  fs::copy(CUBEFALL_DATA_DIR, dir, fs::copy_options::recursive);
  if (patch) {
    std::ifstream in(dir / "level.json");
    eng::Json level = eng::ParseJson(std::string(std::istreambuf_iterator<char>(in), {}));
    in.close();
    patch(level);
    std::ofstream(dir / "level.json") << eng::JsonText(level, 2);
  }
  return dir;
}

struct TraceEvent {
  std::string event;
  eng::Json fields;
  double playTime;  // seconds of play since the fixture's clock started
};

class GameFixture : public ::testing::Test {
 protected:
  eng::RecordingAnalytics analytics;
  eng::MemoryStore store;
  eng::KeyValueStore* storeInUse = nullptr;  // another store for the run (default: `store`)
  std::unique_ptr<game::GameRuntime> rt;
  std::unique_ptr<eng::Headless> h;
  std::vector<TraceEvent> events;
  double playClock = 0;

  void TearDown() override {
    game::trace::SetSink({});
    h.reset();
    rt.reset();
  }

  // Boots, opens the gate and runs until the game scene's menu is up.
  void StartGame(game::RuntimeOptions options = {}, int width = 1080, int height = 1920) {
    options.debug = true;
    options.width = width;
    options.height = height;
    auto services = analytics.Services(options.metrics);
    rt = std::make_unique<game::GameRuntime>(options, storeInUse ? storeInUse : &store, &services);
    game::trace::SetSink([this](const std::string& e, const game::trace::Fields& f) {
      events.push_back({e, game::trace::ToJson(f), playClock});
    });
    rt->Boot();
    h = std::make_unique<eng::Headless>(rt->engine(), width, height);
    analytics.CompleteSocialInit();
    h->Step();
    ASSERT_EQ(rt->engine().activeSceneName(), "Game");
  }

  eng::Engine& engine() { return rt->engine(); }

  // One frame; the play clock advances only while a level is being played.
  void Step(float dt = 0.25f) {
    if (game::GameStateController::IsGame()) playClock += dt;
    h->Step(dt);
  }
  void StepFor(float seconds, float dt = 0.25f) {
    for (float t = 0; t < seconds - 1e-6f; t += dt) Step(dt);
  }

  std::vector<TraceEvent> EventsNamed(const std::string& name) const {
    std::vector<TraceEvent> out;
    for (auto& e : events)
      if (e.event == name) out.push_back(e);
    return out;
  }
  void ClearEvents() { events.clear(); }
};

}  // namespace testing_support
