/*
 * Pulls mixed samples from the audio service at each output callback, either appending them to one
 * growing buffer or passing them to the sink.
 */
#include "platform/headless/audio_recorder.h"

#include <cmath>

#include "platform/wav.h"

namespace eng {

AudioRecorder::AudioRecorder(AudioService& audio) : audio_(audio) {
  audio_.SetOutput([this](AudioService&, float dt) { Pull(dt); });
}

AudioRecorder::~AudioRecorder() { audio_.SetOutput({}); }

void AudioRecorder::Pull(float dt) {
  owed_ += static_cast<double>(dt) * kAudioRate;
  double whole = std::floor(owed_);
  // The fraction carries over so the length does not drift: at 100.5 samples a frame, calls give
  // 100, 101, 100, 101.
  owed_ -= whole;
  size_t n = static_cast<size_t>(whole);
  count_ += n;
  if (sink) {
    frame_.resize(n);
    audio_.Render(frame_.data(), n);
    // After the first problem the sink is not called again, though rendering and counting go on.
    if (problem_.empty()) problem_ = sink(frame_.data(), n);
    return;
  }
  size_t at = samples_.size();
  samples_.resize(at + n);
  audio_.Render(samples_.data() + at, n);
}

bool AudioRecorder::WriteWav(const std::filesystem::path& path, std::string* error) const {
  return eng::WriteWav(path, samples_, kAudioRate, error);
}

}  // namespace eng
