// The mixer: a fixed set of voices summed into 16-bit mono.
//
// Assumptions: clips stay in memory (and at the same address) while any voice plays them; one
// thread starts voices and mixes (front ends pull samples from the frame loop, never from an
// audio thread). When every voice is busy, a new sound takes the quietest one, the oldest of
// equally quiet ones. A clip may start only a few times within one frame, so a burst of
// identical events (thousands of bullets) is one sound, not a wall of noise.
//
// Music is one looping clip under the effects. A change of loop waits for the next beat of the
// one playing and the old loop fades out over that beat, so the music changes in time.
//
// The master goes through a peak limiter: a sum that would pass the ceiling is turned down at
// once, and the gain comes back slowly (a quarter of a second), so a boss kill stays below
// clipping without the music pumping under every pop. What passes the limiter's ceiling
// in the one sample it reacts on is clipped softly: unchanged below the knee, bending smoothly
// towards full scale above it.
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
  static constexpr float kCeiling = 0.7f;  // the limiter's: about -3 dBFS
  static constexpr float kReleaseSeconds = 0.25f;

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

  // The loop to play (null: none, fading out), changing at the next beat of beatSamples. A loop
  // still silent (its samples made later) plays once they are in: see ClipMade.
  void SetMusic(const SoundClip* loop, int beatSamples);
  // A clip's samples came in: it starts if it is the loop asked for.
  void ClipMade(const SoundClip* clip);
  const SoundClip* music() const { return pending_ ? next_ : music_; }
  float musicVolume = 0.5f;
  bool musicMuted = false;
  // A gain the music glides to (over about a fifth of a second, so it never clicks): below 1
  // it sits back under a panel, such as the pause.
  float musicDuck = 1;
  static constexpr float kDuckSeconds = 0.2f;
  // Nothing sounding, nor about to: no effect voice, no loop.
  bool Silent() const { return BusyVoices() == 0 && !music_ && !fading_ && !(pending_ && next_); }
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
  // Music.
  const SoundClip *music_ = nullptr, *next_ = nullptr, *fading_ = nullptr;
  const SoundClip* wanted_ = nullptr;  // the last loop asked for, silent or not
  bool pending_ = false;
  size_t musicPos_ = 0, fadingPos_ = 0, fadeLeft_ = 0, fadeLength_ = 1, beat_ = kAudioRate / 2;
  float limit_ = 1;  // the limiter's gain
  float duck_ = 1;   // the music's gain now, gliding to musicDuck
  float MusicSample();
};

}  // namespace eng
