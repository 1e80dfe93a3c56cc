// The headless front end's ears: keeps the mixed output of every frame, exactly as long as the
// frame's time, so a simulated run can be listened to (and measured) afterwards.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/audio.h"

namespace eng {

class AudioRecorder {
 public:
  // Attaches itself as the service's output; detaches when it goes.
  explicit AudioRecorder(AudioService& audio);
  ~AudioRecorder();
  AudioRecorder(const AudioRecorder&) = delete;
  AudioRecorder& operator=(const AudioRecorder&) = delete;

  const std::vector<int16_t>& samples() const { return samples_; }
  std::vector<int16_t> Take() { return std::move(samples_); }
  double Seconds() const { return static_cast<double>(count_) / kAudioRate; }
  // When set, each frame's samples go here instead of being kept; it returns "" or why it could
  // not take them, which stops the recording (problem() keeps the reason).
  std::function<std::string(const int16_t*, size_t)> sink;
  const std::string& problem() const { return problem_; }
  bool WriteWav(const std::filesystem::path& path, std::string* error = nullptr) const;

 private:
  void Pull(float dt);
  AudioService& audio_;
  std::vector<int16_t> samples_;
  std::vector<int16_t> frame_;  // one frame's samples on their way to the sink
  uint64_t count_ = 0;
  std::string problem_;
  double owed_ = 0;  // fraction of a sample carried to the next frame
};

}  // namespace eng
