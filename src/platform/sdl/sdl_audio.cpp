#include "platform/sdl/sdl_audio.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/log.h"

namespace eng {

namespace {

// Once, in the game's log and where the person who started it sees it.
void Silent(const std::string& why) {
  const std::string line = "Sound: " + why + " (" + SDL_GetError() + "); the game runs silent";
  Log::Write(line);
  std::fprintf(stderr, "cubefall: %s\n", line.c_str());
}
extern "C" void IgnoreAlsa(const char*, int, const char*, int, const char*, ...) {}

// ALSA prints its own lines on stderr for every device SDL tries on a machine without a sound
// card; the game's one line above says what matters. The library is loaded here first (SDL
// loads the same copy later) and kept for the program's life.
void QuietAlsa() {
  void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
  if (!alsa) return;
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(&IgnoreAlsa);
}
}  // namespace

SdlAudio::SdlAudio() {
  QuietAlsa();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Silent("no audio on this machine");
    return;
  }
  subsystem_ = true;
  SDL_AudioSpec want{}, have{};
  want.freq = kAudioRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 512;
  want.callback = &SdlAudio::Pull;
  want.userdata = this;
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    Silent("no audio device");
    return;
  }
  // Paused until the first feed names the mixer; silence until then.
}

SdlAudio::~SdlAudio() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);  // the callback has returned for good
  if (audio_) audio_->SetGuard({});
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::Pull(void* self, Uint8* stream, int bytes) {
  auto* me = static_cast<SdlAudio*>(self);
  const size_t n = static_cast<size_t>(bytes) / sizeof(int16_t);
  if (me->audio_)
    me->audio_->Render(reinterpret_cast<int16_t*>(stream), n);
  else
    SDL_memset(stream, 0, static_cast<size_t>(bytes));
}

void SdlAudio::Feed(AudioService& audio, float) {
  if (device_ == 0) {
    audio.mixer().StopAll();  // nothing mixes: voices would never finish
    return;
  }
  if (audio_ == &audio) return;
  SDL_LockAudioDevice(device_);
  audio_ = &audio;
  audio.SetGuard({[](void* d) { SDL_LockAudioDevice(static_cast<SDL_AudioDeviceID>(reinterpret_cast<uintptr_t>(d))); },
                  [](void* d) { SDL_UnlockAudioDevice(static_cast<SDL_AudioDeviceID>(reinterpret_cast<uintptr_t>(d))); },
                  reinterpret_cast<void*>(static_cast<uintptr_t>(device_))});
  SDL_UnlockAudioDevice(device_);
  SDL_PauseAudioDevice(device_, 0);
}

}  // namespace eng
