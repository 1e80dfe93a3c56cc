#include "platform/sdl/sdl_audio.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/log.h"

namespace eng {

namespace {
// Seconds queued beyond the coming frame. It starts short, so a pop follows its hit closely,
// and grows by a step each time the device ran dry (a late frame on a loaded machine), up to
// a limit that still keeps effects within a tenth of a second or so of what they follow.
constexpr double kAheadStart = 0.05;
constexpr double kAheadStep = 0.025;
constexpr double kAheadMax = 0.15;
// The first feed fills more: the first frames (the scene loading, the first pictures baked)
// are the slowest, and no sound follows a hit yet.
constexpr double kFirstFill = 0.3;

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

SdlAudio::SdlAudio() : ahead_(kAheadStart) {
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
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    Silent("no audio device");
    return;
  }
  SDL_PauseAudioDevice(device_, 0);
}

SdlAudio::~SdlAudio() {
  if (dry_ > 0) {
    Log::Write("Sound: the queue ran dry " + std::to_string(dry_) + " times; it ended " +
               std::to_string(static_cast<int>(ahead_ * 1000 + 0.5)) + " ms ahead");
  }
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::Feed(AudioService& audio, float dt) {
  if (device_ == 0) return;
  const size_t queued = SDL_GetQueuedAudioSize(device_) / sizeof(int16_t);
  // An empty queue after the first feed means the device played silence in between.
  if (queued == 0 && fed_) {
    ++dry_;
    ahead_ = std::min(ahead_ + kAheadStep, kAheadMax);
  }
  const double ahead = fed_ ? ahead_ : kFirstFill;
  fed_ = true;
  const size_t want = static_cast<size_t>((std::clamp(static_cast<double>(dt), 0.0, 0.1) + ahead) * kAudioRate);
  if (queued >= want) return;
  buffer_.resize(want - queued);
  audio.Render(buffer_.data(), buffer_.size());
  SDL_QueueAudio(device_, buffer_.data(), static_cast<Uint32>(buffer_.size() * sizeof(int16_t)));
}

}  // namespace eng
