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

// Attempts a run may make: a campaign's every level at its most.
int AttemptLimit(const SimOptions& o) {
  if (o.campaign <= 0) return o.levels;
  return static_cast<int>(std::min<int64_t>(int64_t{o.campaign} * o.attempts, 1'000'000'000));
}

std::unique_ptr<game::GameRuntime> StartGame(const SimOptions& o, const std::filesystem::path& saveDir) {
  game::RuntimeOptions ro;
  ro.saveDir = saveDir;
  ro.seed = o.seed;
  ro.metrics = o.metrics;
  ro.width = kScreenWidth;
  ro.height = kScreenHeight;
  ro.alertsToStderr = true;
  ro.panelsWaitForBursts = false;
  ro.sounds = !o.audioPath.empty();  // heard only when recorded
  return StartRuntime(ro, FindResources(o.dataDir, "", false));
}

BotStyle StyleOf(const std::string& bot) {
  return bot == "steady" ? BotStyle::Steady : bot == "novice" ? BotStyle::Novice : BotStyle::Idle;
}
}  // namespace

// The running game and what watches it, in the order they are made (and so undone).
struct Simulation::Live {
  std::unique_ptr<game::GameRuntime> runtime;
  game::GameRuntime& rt;
  eng::Headless h;
  std::unique_ptr<eng::AudioRecorder> recorder;  // only when the sound is asked for
  TraceWriter writer;
  SinkGuard guard;

  Live(std::unique_ptr<game::GameRuntime> r, std::ostream* trace, int fps)
      : runtime(std::move(r)), rt(*runtime), h(rt.engine(), kScreenWidth, kScreenHeight), writer(trace, fps) {}
};

Simulation::Simulation(const SimOptions& options, std::filesystem::path saveDir, std::ostream* trace)
    : options_(options), saveDir_(std::move(saveDir)), trace_(trace), summary_(AttemptLimit(options)),
      plot_(options.levels) {
  if (DrawsNovices(options_))
    options_.novice = options_.population.Draw(options_.seed, options_.novice, options_.pinned, policy_);
}

int Simulation::Run() {
  Live live(StartGame(options_, saveDir_), trace_, options_.fps);
  ends_ = {};
  Listen(live);
  live.rt.Boot();
  live.writer.EndFrame(live.rt.engine().time().frameCount, false);
  Bot bot(live.h, StyleOf(options_.bot), options_.fps, options_.seed, options_.novice);
  Play(live, bot);
  if (progress) std::fprintf(stderr, "\r%60s\r", "");
  if (live.recorder && message_.empty()) RingOut(live.rt.engine().audio());
  if (live.recorder) audio_ = live.recorder->Take();
  if (eng::JsonLinesSink* s = live.rt.analyticsSink()) s->observer = nullptr;
  if (!message_.empty()) return 1;
  return failedSaves_ > 0 ? kSaveFailedExit : 0;
}

// The sound (only when asked for: the same mixer the window uses, fed by these frames), the
// trace's records, the game's trace events and the analytics lines.
void Simulation::Listen(Live& live) {
  eng::AudioService& audio = live.rt.engine().audio();
  if (!options_.audioPath.empty()) {
    live.recorder = std::make_unique<eng::AudioRecorder>(audio);
    live.recorder->sink = audioSink;
    eng::AudioRecorder& recorder = *live.recorder;
    audio.played.Subscribe([this, &recorder](const std::string& name, float, float) {
      if (onSound) onSound(name, recorder.Seconds());
    });
  }
  // The chart's samples grow with every level: kept only when it is drawn.
  const bool keepPlot = !options_.plotPath.empty();
  live.writer.onRecord = [this, keepPlot](const TraceRecord& r) {
    summary_.Consume(r);
    if (keepPlot) plot_.Consume(r);
    CountEnd(r);
  };
  TraceWriter& writer = live.writer;
  game::SetTraceListener([this, &writer](const std::string& event, const eng::Json& j) {
    if (event == "save" && j.value("ok", true) == false) {
      ++failedSaves_;
      saveProblem_ = j.value("reason", std::string());
    }
    writer.Add(event, j);
  });
  if (eng::JsonLinesSink* s = live.rt.analyticsSink())
    s->observer = [&writer](const eng::Json& line) { writer.AddAnalytics(line); };
}

// A level's end; in a campaign, whether the campaign ends with it.
void Simulation::CountEnd(const TraceRecord& r) {
  const int attemptLimit = AttemptLimit(options_);
  if (r.event != "end" || r.level < 1 || r.level > attemptLimit) return;
  ++ends_.ended;
  if (options_.campaign <= 0 || ends_.stopAfter > 0) return;
  ends_.played += r.time;
  const bool won = r.fields.value("result", "") == "win";
  ends_.lossesHere = won ? 0 : ends_.lossesHere + 1;
  if (won && r.fields.value("level", 0) >= options_.campaign)
    campaignEnd_ = "done";
  else if (ends_.lossesHere >= options_.attempts)
    campaignEnd_ = "stalled";
  else if (options_.playMinutes > 0 && ends_.played >= options_.playMinutes * 60)
    campaignEnd_ = "time";
  else if (r.level >= attemptLimit)
    campaignEnd_ = "stalled";
  if (!campaignEnd_.empty()) {
    ends_.stopAfter = r.level;
    summary_.Limit(r.level);
  }
}

void Simulation::Play(Live& live, Bot& bot) {
  const uint64_t limitFrames = static_cast<uint64_t>(std::ceil(options_.maxMinutes * 60 * options_.fps));
  uint64_t sinceEnd = 0;  // frames since the last level's end (or program start)
  int endedBefore = 0;
  auto nextProgress = std::chrono::steady_clock::now();
  while (true) {
    Step(live, bot);
    if (ends_.ended != endedBefore) {
      endedBefore = ends_.ended;
      sinceEnd = 0;
    }
    if (LastLevelDone(live.writer.level())) break;
    if (++sinceEnd > limitFrames) {
      message_ = TimedOut();
      break;
    }
    if (live.recorder && !live.recorder->problem().empty()) {
      message_ = "the sound file: " + live.recorder->problem() + "; giving up";
      break;
    }
    bot.AfterFrame();
    if (!bot.stuck().empty()) {
      message_ = "level " + std::to_string(ends_.ended + 1) + ": " + bot.stuck() + "; giving up";
      break;
    }
    if (progress && frames_ % 256 == 0) ShowProgress(live.writer, nextProgress);
  }
}

// One frame, counted as play when the game was in play before or after it.
void Simulation::Step(Live& live, Bot& bot) {
  // The play flag outlives scenes (and runs in one process): it counts in the game scene only.
  auto playing = [&] {
    return live.rt.engine().activeSceneIndex() == game::kGameSceneIndex && game::InPlay();
  };
  const bool before = playing();
  live.h.Step(static_cast<float>(1.0 / options_.fps));
  ++frames_;
  const bool play = before || playing();
  live.writer.EndFrame(live.rt.engine().time().frameCount, play);
  if (!play) return;
  ++playFrames_;
  const uint64_t framesPerSample = std::max<uint64_t>(1, static_cast<uint64_t>(std::lround(options_.fps * LevelPacing::kBucket)));
  if (!options_.plotPath.empty() && playFrames_ % framesPerSample == 0) {
    FieldCount n = bot.Count();
    plot_.Sample(live.writer.level(), live.writer.levelTime(), n.cubes, n.bullets, n.lifes);
  }
}

// Once the last level's end panel has led back to the menu.
bool Simulation::LastLevelDone(int levelShown) const {
  return options_.campaign > 0 ? ends_.stopAfter > 0 && levelShown > ends_.stopAfter
                               : ends_.ended >= options_.levels && levelShown > options_.levels;
}

std::string Simulation::TimedOut() const {
  if (options_.campaign > 0 ? ends_.stopAfter > 0 : ends_.ended >= options_.levels)
    return "the last level's end panel did not lead back to the menu; giving up";
  // As few decimals as the limit needs (20, 0.5, 0.001).
  std::string minutes = Fixed(options_.maxMinutes, 3);
  while (minutes.back() == '0') minutes.pop_back();
  if (minutes.back() == '.') minutes.pop_back();
  return "level " + std::to_string(ends_.ended + 1) + " of the run did not end within " + minutes +
         " minutes of simulated time; giving up";
}

void Simulation::ShowProgress(const TraceWriter& writer, std::chrono::steady_clock::time_point& next) const {
  auto now = std::chrono::steady_clock::now();
  if (now < next) return;
  next = now + std::chrono::milliseconds(250);
  if (options_.campaign > 0)
    std::fprintf(stderr, "\rattempt %d, %s of play   ", ends_.ended + 1, Clock(writer.levelTime()).c_str());
  else
    std::fprintf(stderr, "\rlevel %d of %d, %s of play   ", std::min(ends_.ended + 1, options_.levels), options_.levels,
                 Clock(writer.levelTime()).c_str());
  std::fflush(stderr);
}

// The tail: the music stops on its beat and what still sounds (the win jingle) rings out, with
// no more frames of the game.
void Simulation::RingOut(eng::AudioService& audio) const {
  const float dt = static_cast<float>(1.0 / options_.fps);
  audio.mixer().SetMusic(nullptr, eng::kAudioRate / 2);
  for (int i = 0; i < 20 * options_.fps && !audio.mixer().Silent(); ++i) audio.BeginFrame(dt);
}

}  // namespace app::sim
