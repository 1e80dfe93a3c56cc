// Cost of sound:
//   MixBuffer    one 10 ms buffer (441 samples) mixed with every voice busy, at the clips'
//                own pitch and at another pitch (the interpolating path);
//   PlayFrame    a frame of play at a few thousand bullets with sound on (effects started from
//                the game's events and every frame's samples mixed, as a device pulls them)
//                against sound off in the settings. Both start from the same moment (same seed,
//                same upgrades) and play the same frames, so the difference is the sound's.
// Counters: bullets, effects started per frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "persistence/settings.h"
#include "platform/audio.h"
#include "platform/headless/headless.h"
#include "platform/mixer.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "scenes/game_scene.h"
#include "scenes/runtime.h"
#include "scenes/sound_bank.h"
#include "ui/menu_ui_controller.h"
#include "upgrades/grades_in_game.h"
#include "weapons/bullet_controller.h"

namespace {

void BM_MixBuffer(benchmark::State& state) {
  const float pitch = state.range(0) ? 1.25f : 1.f;
  std::vector<eng::SoundClip> clips;
  for (const auto& d : game::sounds::Descriptions()) clips.push_back(eng::Synthesize(d));
  eng::Mixer m;
  std::vector<int16_t> out(eng::kAudioRate / 100);
  size_t next = 0;
  for (auto _ : state) {
    // Keep all voices busy: top up whatever ended (outside the timing).
    state.PauseTiming();
    m.NextFrame();
    for (int guard = 0; m.BusyVoices() < eng::Mixer::kVoices && guard < 64; ++guard) {
      m.Play(clips[next % clips.size()], 0.5f, pitch);
      if (++next % clips.size() == 0) m.NextFrame();
    }
    state.ResumeTiming();
    m.Mix(out.data(), out.size());
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["voices"] = eng::Mixer::kVoices;
}
BENCHMARK(BM_MixBuffer)->Arg(0)->Arg(1)->ArgName("pitched")->Unit(benchmark::kMicrosecond);

// A level with strong upgrades, well into its fire.
struct Moment {
  std::unique_ptr<game::GameRuntime> rt;
  std::unique_ptr<eng::Headless> h;
  std::vector<int16_t> sink;
  uint64_t started = 0;

  explicit Moment(bool sound) {
    game::RuntimeOptions o;
    o.width = 486;
    o.height = 1000;
    o.seed = 5;
    rt = std::make_unique<game::GameRuntime>(o);
    h = std::make_unique<eng::Headless>(rt->engine(), o.width, o.height);
    rt->Boot();
    h->RunUntil([&] { return rt->engine().activeSceneName() == game::kGameSceneName; }, 10);
    eng::AudioService& audio = rt->engine().audio();
    // A device's pull, without the device: the frame's samples are mixed and dropped.
    audio.SetOutput([this](eng::AudioService& a, float dt) {
      sink.resize(static_cast<size_t>(dt * eng::kAudioRate));
      a.Render(sink.data(), sink.size());
    });
    audio.played.Subscribe([this](const std::string&, float, float) { ++started; });
    game::SettingsManager::Instance()->SetSound(sound);
    h->Run(1);
    if (auto* m = rt->engine().FindObjectOfType<game::MenuUIController>()) h->Click(*m->_startGameButton);
    using game::GradeType;
    game::GradesInGame* grades = game::GradesInGame::Instance();
    const std::pair<GradeType, int> strong[] = {{GradeType::FrontBullet, 6}, {GradeType::SideBullet, 6},
                                                {GradeType::SpawnRate, 10}, {GradeType::Turel, 2},
                                                {GradeType::Bounce, 1}};
    for (auto [g, n] : strong)
      for (int i = 0; i < n; ++i) grades->Upgrade(g);
    h->Run(5);
  }
  size_t Bullets() const {
    auto* bc = rt->engine().FindObjectOfType<game::BulletController>();
    return bc ? bc->bullets().size() : 0;
  }
};

void BM_PlayFrame(benchmark::State& state) {
  const bool sound = state.range(0) != 0;
  auto m = std::make_unique<Moment>(sound);
  const uint64_t before = m->started;
  for (auto _ : state) m->h->Step(1.f / 60.f);
  const double frames = static_cast<double>(state.iterations());
  state.counters["bullets"] = static_cast<double>(m->Bullets());
  state.counters["effects/frame"] = static_cast<double>(m->started - before) / frames;
  m.reset();
}
// A fixed number of frames from the same start, so both play exactly the same game.
BENCHMARK(BM_PlayFrame)->Arg(0)->Arg(1)->ArgName("sound")->Iterations(240)->Repetitions(5)
    ->ReportAggregatesOnly(false)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
