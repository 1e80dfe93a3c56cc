// The window's sound: SDL's audio device, fed from the frame loop through SDL's queue.
//
// Each frame tops the queue up to a little more than a frame ahead, so the mixer runs on the
// game's thread (no locking) and a late frame still finds sound queued. When a frame was so late
// that the queue ran dry, the margin grows, so a loaded machine stops dropping sound. Without a device (no
// sound server, a build machine, Xvfb) the game stays silent and says so once in the log.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/audio.h"

namespace eng {

class SdlAudio {
 public:
  SdlAudio();
  ~SdlAudio();
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  bool open() const { return device_ != 0; }
  // Times the device found the queue empty, and how far ahead the queue is now kept (s).
  int dry() const { return dry_; }
  double ahead() const { return ahead_; }
  // Tops the device's queue up from the mixer for a frame of dt seconds.
  void Feed(AudioService& audio, float dt);

 private:
  SDL_AudioDeviceID device_ = 0;
  bool subsystem_ = false;
  std::vector<int16_t> buffer_;
  double ahead_;
  bool fed_ = false;
  int dry_ = 0;
};

}  // namespace eng
