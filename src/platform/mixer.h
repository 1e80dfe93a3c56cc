// The mixer: a fixed set of voices summed into 16-bit mono.
//
// Assumptions: clips stay in memory (and at the same address) while any voice plays them; one
// thread starts voices and mixes (front ends pull samples from the frame loop, never from an
// audio thread). When every voice is busy, a new sound takes the quietest one, the oldest of
// equally quiet ones. A clip may start only a few times within one frame, so a burst of
// identical events (thousands of bullets) is one sound, not a wall of noise. The sum is
// clipped softly: unchanged below the knee, bending smoothly towards full scale above it, so
// loud moments compress instead of wrapping or cracking.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/synth.h"

namespace eng {

class Mixer {
 public:
  static constexpr int kVoices = 16;
  static constexpr float kKnee = 0.75f;  // full scale 1

  // Starts a clip; false when muted, when the clip has started startsPerFrame times in this
  // frame already, or for an empty clip. pitch scales the playback speed (and so its pitch).
  bool Play(const SoundClip& clip, float volume = 1, float pitch = 1);
  // A new frame: the per-frame count of every clip starts again.
  void NextFrame() { startsThisFrame_.clear(); }
  // Adds the voices into out[0..n), which it overwrites, and advances them.
  void Mix(int16_t* out, size_t n);
  void StopAll();

  void SetMuted(bool m);
  bool muted() const { return muted_; }
  float masterVolume = 1;
  int startsPerFrame = 2;

  int BusyVoices() const;
  static float SoftClip(float x);

 private:
  // Positions in 32.32 fixed point: whole samples above, the fraction below.
  struct Voice {
    const SoundClip* clip = nullptr;
    uint64_t pos = 0, step = uint64_t{1} << 32;
    float gain = 0;
    uint64_t order = 0;
  };
  std::array<Voice, kVoices> voices_{};
  std::vector<std::pair<const SoundClip*, int>> startsThisFrame_;
  std::vector<float> acc_;
  uint64_t order_ = 0;
  bool muted_ = false;
};

}  // namespace eng
