// The window's sound: SDL's audio device, fed from the frame loop through SDL's queue.
//
// Each frame tops the queue up to a little more than a frame ahead, so the mixer runs on the
// game's thread (no locking) and a late frame still finds sound queued. Without a device (no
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
  // Tops the device's queue up from the mixer for a frame of dt seconds.
  void Feed(AudioService& audio, float dt);

 private:
  SDL_AudioDeviceID device_ = 0;
  bool subsystem_ = false;
  std::vector<int16_t> buffer_;
};

}  // namespace eng
