// The audio service: the game's effects by name, played through one mixer.
//
// The game registers its clips at start-up and plays them by id or name with a volume and a
// pitch; master volume and mute apply to everything. A front end that can make sound attaches
// an output: at the start of every frame the engine calls it with the frame time, and it pulls
// as many mixed samples as its device needs (a window's audio queue, the page's Web Audio, a
// recorder), or it mixes on its own thread and guards the mixer (Guard). Without an output the
// game is silent; effects are still counted and announced, so tools can see what would have
// played.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/event.h"
#include "platform/mixer.h"
#include "platform/synth.h"

namespace eng {

class AudioService {
 public:
  using Output = std::function<void(AudioService&, float dt)>;

  // Adds a clip (replacing one of the same name) and returns its id.
  int AddClip(SoundClip clip);
  int Find(const std::string& name) const;  // -1 when there is none
  const SoundClip* Clip(int id) const;
  size_t ClipCount() const { return clips_.size(); }

  // Starts an effect; false when it did not start (muted, unknown, or over its frame's limit).
  bool Play(int id, float volume = 1, float pitch = 1);
  bool Play(const std::string& name, float volume = 1, float pitch = 1);

  void SetMuted(bool m) {
    Change c = Changing();
    mixer_.SetMuted(m);
  }
  bool muted() const { return mixer_.muted(); }
  void SetMasterVolume(float v) {
    Change c = Changing();
    mixer_.masterVolume = v;
  }
  float masterVolume() const { return mixer_.masterVolume; }

  // The device side. Detaching (an empty output) makes the game silent again.
  void SetOutput(Output out) { output_ = std::move(out); }
  bool hasOutput() const { return static_cast<bool>(output_); }
  // Called by the engine as each frame begins: feeds the output, then opens a new frame for
  // the per-frame limits.
  void BeginFrame(float dt);
  void Render(int16_t* out, size_t n) { mixer_.Mix(out, n); }

  Mixer& mixer() { return mixer_; }

  // A device that mixes on a thread of its own (the window's) guards the mixer with its lock:
  // every change the game makes to the mixer (a voice, the music, a volume) is made while a
  // Change taken from Changing() lives. Without a guard (one thread) a Change does nothing.
  struct Guard {
    void (*lock)(void*) = nullptr;
    void (*unlock)(void*) = nullptr;
    void* device = nullptr;
  };
  void SetGuard(Guard g) { guard_ = g; }
  class Change {
   public:
    explicit Change(const Guard& g) : g_(g) {
      if (g_.lock) g_.lock(g_.device);
    }
    ~Change() {
      if (g_.unlock) g_.unlock(g_.device);
    }
    Change(const Change&) = delete;
    Change& operator=(const Change&) = delete;

   private:
    Guard g_;
  };
  [[nodiscard]] Change Changing() const { return Change(guard_); }
  // Every effect that started: its name, volume and pitch.
  Event<const std::string&, float, float> played;

 private:
  std::vector<std::unique_ptr<SoundClip>> clips_;  // stable addresses for the voices
  Mixer mixer_;
  Output output_;
  Guard guard_;
};

// Vibration of the device, where it has one: the front end sets `vibrate`.
struct Haptics {
  std::function<void(int milliseconds)> vibrate;
  bool CanVibrate() const { return static_cast<bool>(vibrate); }
  void Vibrate(int milliseconds) const {
    if (vibrate) vibrate(milliseconds);
  }
};

}  // namespace eng
