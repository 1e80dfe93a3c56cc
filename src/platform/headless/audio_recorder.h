// The headless front end's ears: keeps the mixed output of every frame, exactly as long as the
// frame's time, so a simulated run can be listened to (and measured) afterwards.
#pragma once

#include <cstdint>
#include <filesystem>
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
  double Seconds() const { return static_cast<double>(samples_.size()) / kAudioRate; }
  bool WriteWav(const std::filesystem::path& path, std::string* error = nullptr) const;

 private:
  void Pull(float dt);
  AudioService& audio_;
  std::vector<int16_t> samples_;
  double owed_ = 0;  // fraction of a sample carried to the next frame
};

}  // namespace eng
