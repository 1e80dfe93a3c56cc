#include "app/sim/simulation.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>

#include "app/launch.h"
#include "app/sim/bot.h"
#include "app/sim/trace_writer.h"
#include "app/sim/text_format.h"
#include "platform/headless/audio_recorder.h"
#include "platform/headless/headless.h"
#include "platform/local_analytics.h"
#include "scenes/game_scene.h"
#include "scenes/scene_view.h"
#include "scenes/trace_listener.h"

namespace app::sim {

namespace {
constexpr int kScreenWidth = 1080, kScreenHeight = 1920;

// Clears the game's trace hook however the run ends.
struct SinkGuard {
  ~SinkGuard() { game::SetTraceListener({}); }
};
}  // namespace

namespace {
// Attempts a run may make: a campaign's every level at its most.
int AttemptLimit(const SimOptions& o) {
  if (o.campaign <= 0) return o.levels;
  return static_cast<int>(std::min<int64_t>(int64_t{o.campaign} * o.attempts, 1'000'000'000));
}
}  // namespace

Simulation::Simulation(const SimOptions& options, std::filesystem::path saveDir, std::ostream* trace)
    : options_(options), saveDir_(std::move(saveDir)), trace_(trace), summary_(AttemptLimit(options)),
      plot_(options.levels) {
  if (DrawsNovices(options_))
    options_.novice = options_.population.Draw(options_.seed, options_.novice, options_.pinned, policy_);
}

int Simulation::Run() {
  game::RuntimeOptions ro;
  ro.saveDir = saveDir_;
  ro.seed = options_.seed;
  ro.metrics = options_.metrics;
  ro.width = kScreenWidth;
  ro.height = kScreenHeight;
  ro.alertsToStderr = true;
  ro.panelsWaitForBursts = false;
  auto runtime = StartRuntime(ro, FindResources(options_.dataDir, "", false));
  game::GameRuntime& rt = *runtime;
  eng::Headless h(rt.engine(), kScreenWidth, kScreenHeight);
  // Sound only when asked for: it is the same mixer the window uses, fed by these frames.
  std::unique_ptr<eng::AudioRecorder> recorder;
  if (!options_.audioPath.empty()) {
    recorder = std::make_unique<eng::AudioRecorder>(rt.engine().audio());
    recorder->sink = audioSink;
    rt.engine().audio().played.Subscribe([&](const std::string& name, float, float) {
      if (onSound) onSound(name, recorder->Seconds());
    });
  }

  // The chart's samples grow with every level: kept only when it is drawn.
  const bool keepPlot = !options_.plotPath.empty();
  TraceWriter writer(trace_, options_.fps);
  int ended = 0;
  const int attemptLimit = AttemptLimit(options_);
  // A campaign: the attempt after which it ends (0 while it goes on), the losses in a row at
  // the level being played, and the play time so far.
  int stopAfter = 0, lossesHere = 0;
  double played = 0;
  writer.onRecord = [&](const TraceRecord& r) {
    summary_.Consume(r);
    if (keepPlot) plot_.Consume(r);
    if (r.event != "end" || r.level < 1 || r.level > attemptLimit) return;
    ++ended;
    if (options_.campaign <= 0 || stopAfter > 0) return;
    played += r.time;
    const bool won = r.fields.value("result", "") == "win";
    lossesHere = won ? 0 : lossesHere + 1;
    if (won && r.fields.value("level", 0) >= options_.campaign)
      campaignEnd_ = "done";
    else if (lossesHere >= options_.attempts)
      campaignEnd_ = "stalled";
    else if (options_.playMinutes > 0 && played >= options_.playMinutes * 60)
      campaignEnd_ = "time";
    else if (r.level >= attemptLimit)
      campaignEnd_ = "stalled";
    if (!campaignEnd_.empty()) {
      stopAfter = r.level;
      summary_.Limit(r.level);
    }
  };
  SinkGuard guard;
  game::SetTraceListener([&](const std::string& event, const eng::Json& j) {
    if (event == "save" && j.value("ok", true) == false) {
      ++failedSaves_;
      saveProblem_ = j.value("reason", std::string());
    }
    writer.Add(event, j);
  });
  if (eng::JsonLinesSink* s = rt.analyticsSink()) s->observer = [&](const eng::Json& line) { writer.AddAnalytics(line); };

  rt.Boot();
  writer.EndFrame(rt.engine().time().frameCount, false);

  BotStyle style = options_.bot == "steady" ? BotStyle::Steady : options_.bot == "novice" ? BotStyle::Novice : BotStyle::Idle;
  Bot bot(h, style, options_.fps, options_.seed, options_.novice);
  const float dt = static_cast<float>(1.0 / options_.fps);
  const uint64_t limitFrames = static_cast<uint64_t>(std::ceil(options_.maxMinutes * 60 * options_.fps));
  const uint64_t framesPerSample = std::max<uint64_t>(1, static_cast<uint64_t>(std::lround(options_.fps * LevelPacing::kBucket)));
  uint64_t sinceEnd = 0;  // frames since the last level's end (or program start)
  int endedBefore = 0;
  auto nextProgress = std::chrono::steady_clock::now();

  while (true) {
    // The play flag outlives scenes (and runs in one process): it counts in the game scene only.
    auto playing = [&] {
      return rt.engine().activeSceneIndex() == game::kGameSceneIndex && game::InPlay();
    };
    bool before = playing();
    h.Step(dt);
    ++frames_;
    bool after = playing();
    bool play = before || after;
    writer.EndFrame(rt.engine().time().frameCount, play);
    if (play) {
      ++playFrames_;
      if (keepPlot && playFrames_ % framesPerSample == 0) {
        FieldCount n = bot.Count();
        plot_.Sample(writer.level(), writer.levelTime(), n.cubes, n.bullets, n.lifes);
      }
    }
    if (ended != endedBefore) {
      endedBefore = ended;
      sinceEnd = 0;
    }
    // Done once the last level's end panel has led back to the menu.
    if (options_.campaign > 0 ? stopAfter > 0 && writer.level() > stopAfter
                              : ended >= options_.levels && writer.level() > options_.levels)
      break;
    if (++sinceEnd > limitFrames) {
      message_ = "level " + std::to_string(ended + 1) + " of the run did not end within " +
                 Fixed(options_.maxMinutes, options_.maxMinutes == std::floor(options_.maxMinutes) ? 0 : 2) +
                 " minutes of simulated time; giving up";
      if (options_.campaign > 0 ? stopAfter > 0 : ended >= options_.levels)
        message_ = "the last level's end panel did not lead back to the menu; giving up";
      break;
    }
    if (recorder && !recorder->problem().empty()) {
      message_ = "the sound file: " + recorder->problem() + "; giving up";
      break;
    }
    bot.AfterFrame();
    if (!bot.stuck().empty()) {
      message_ = "level " + std::to_string(ended + 1) + ": " + bot.stuck() + "; giving up";
      break;
    }
    if (progress && frames_ % 256 == 0) {
      auto now = std::chrono::steady_clock::now();
      if (now >= nextProgress) {
        nextProgress = now + std::chrono::milliseconds(250);
        if (options_.campaign > 0)
          std::fprintf(stderr, "\rattempt %d, %s of play   ", ended + 1, Clock(writer.levelTime()).c_str());
        else
          std::fprintf(stderr, "\rlevel %d of %d, %s of play   ", std::min(ended + 1, options_.levels), options_.levels,
                       Clock(writer.levelTime()).c_str());
        std::fflush(stderr);
      }
    }
  }
  if (progress) std::fprintf(stderr, "\r%60s\r", "");
  if (recorder && message_.empty()) {
    // The tail: the music stops on its beat and what still sounds (the win jingle) rings out,
    // with no more frames of the game.
    eng::AudioService& audio = rt.engine().audio();
    audio.mixer().SetMusic(nullptr, eng::kAudioRate / 2);
    for (int i = 0; i < 20 * options_.fps && !audio.mixer().Silent(); ++i) audio.BeginFrame(dt);
  }
  if (recorder) audio_ = recorder->Take();
  if (eng::JsonLinesSink* s = rt.analyticsSink()) s->observer = nullptr;
  if (!message_.empty()) return 1;
  return failedSaves_ > 0 ? kSaveFailedExit : 0;
}

}  // namespace app::sim
