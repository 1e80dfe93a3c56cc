// One run of `cubefall simulate`: the real game from program start (start-up scene, gate,
// menu) through N levels and their end panels, with a bot at the controls, a trace of what
// happened, the pacing samples for the chart, and the summary.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <ostream>
#include <vector>
#include <string>

#include "app/sim/pacing_plot.h"
#include "app/sim/run_summary.h"
#include "app/sim/sim_options.h"

namespace eng {
class AudioService;
}

namespace app::sim {

class Bot;
class TraceWriter;
struct TraceRecord;

class Simulation {
 public:
  // `saveDir` is the folder actually used (the options' or a temporary one); `trace` may be null.
  Simulation(const SimOptions& options, std::filesystem::path saveDir, std::ostream* trace);

  // Exit code of a run that played to its end while some write of the save record failed.
  static constexpr int kSaveFailedExit = 3;

  // Plays until the levels are done (0, or kSaveFailedExit if a save failed) or a level takes
  // longer than allowed (1, with a message). Throws game::DataError on bad level data.
  int Run();

  const RunSummary& summary() const { return summary_; }
  // The pacing chart: filled only when the options ask for one (--plot).
  const PacingPlot& plot() const { return plot_; }
  const std::string& message() const { return message_; }
  // A campaign's end: "done" (its last level won), "stalled" (a level lost --attempts times
  // in a row) or "time" (its minutes of play used); empty outside campaigns.
  const std::string& campaignEnd() const { return campaignEnd_; }
  // The novice at the controls (drawn for this seed in a population) and its card policy.
  const NoviceParams& novice() const { return options_.novice; }
  const std::string& policy() const { return policy_; }
  uint64_t frames() const { return frames_; }
  uint64_t playFrames() const { return playFrames_; }
  // Writes of the save record that did not reach the store, and the last one's reason.
  int failedSaves() const { return failedSaves_; }
  const std::string& saveProblem() const { return saveProblem_; }
  // Shows a progress line on standard error while running (for a terminal).
  bool progress = false;
  // With --audio: each effect as it starts, with its time in the recording (seconds).
  std::function<void(const std::string& name, double seconds)> onSound;
  // With --audio: the mixed sound of the run (empty otherwise, or when it went to audioSink).
  const std::vector<int16_t>& audio() const { return audio_; }
  // With --audio: takes the sound as it is made instead of keeping it ("" or why it could not,
  // which ends the run with exit 1).
  std::function<std::string(const int16_t*, size_t)> audioSink;

 private:
  struct Live;
  // The run's steps: hooking the game's outputs, counting the levels' ends, the frames until the
  // last level is done (or the run gives up), and the sound's tail.
  void Listen(Live& live);
  void CountEnd(const TraceRecord& r);
  void Play(Live& live, Bot& bot);
  void Step(Live& live, Bot& bot);
  bool LastLevelDone(int levelShown) const;
  std::string TimedOut() const;
  void ShowProgress(const TraceWriter& writer, std::chrono::steady_clock::time_point& next) const;
  void RingOut(eng::AudioService& audio) const;

  // The levels' ends so far: how many, and in a campaign the attempt after which it ends (0
  // while it goes on), the losses in a row at the level being played, and the play time.
  struct Ends {
    int ended = 0, stopAfter = 0, lossesHere = 0;
    double played = 0;
  };
  Ends ends_;
  SimOptions options_;
  std::filesystem::path saveDir_;
  std::ostream* trace_;
  RunSummary summary_;
  PacingPlot plot_;
  std::string message_;
  std::string campaignEnd_, policy_;
  uint64_t frames_ = 0, playFrames_ = 0;
  std::vector<int16_t> audio_;
  int failedSaves_ = 0;
  std::string saveProblem_;
};

}  // namespace app::sim
