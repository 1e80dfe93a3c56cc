// The window's sound: SDL's audio device, which mixes on SDL's audio thread.
//
// The device pulls samples from the mixer as it plays them (about every 12 ms), so a frame that
// comes late on a loaded machine, or a long first bake, never leaves it without sound; a frame
// that is fed the sound instead (a queue topped up each frame) dropped out whenever a frame came
// later than the queue reached. The game's changes to the mixer take the device's lock
// (AudioService::Guard), which the callback holds while it mixes. Without a device (no
// sound server, a build machine, Xvfb) the game stays silent and says so once in the log.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "platform/audio.h"

namespace eng {

class SdlAudio {
 public:
  SdlAudio();
  ~SdlAudio();
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  bool open() const { return device_ != 0; }
  // Called each frame; the first call hands the device the mixer to pull from and starts it.
  void Feed(AudioService& audio, float dt);

 private:
  static void SDLCALL Pull(void* self, Uint8* stream, int bytes);
  SDL_AudioDeviceID device_ = 0;
  bool subsystem_ = false;
  AudioService* audio_ = nullptr;  // what the device pulls from, once fed
};

}  // namespace eng
