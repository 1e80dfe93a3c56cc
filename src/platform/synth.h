// Sound effects made from a short description at start-up: no sound files anywhere.
//
// An effect is a few tones laid on one timeline. Each tone is an oscillator (or noise) with an
// exponential pitch sweep, a linear attack and a decay that reaches exactly zero at the tone's
// end, an optional share of noise and an optional one-pole low-pass. The sum is scaled to a
// fixed peak, below the mixer's soft-clip knee, so a single voice plays back unaltered.
// Starting and ending at zero is what keeps an effect from clicking.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

constexpr int kAudioRate = 44100;  // samples per second, everywhere: mono 16-bit

struct SoundClip {
  std::string name;
  std::vector<int16_t> samples;
  float Seconds() const { return static_cast<float>(samples.size()) / kAudioRate; }
};

enum class Wave : uint8_t { Sine, Square, Triangle, Saw, Noise };

struct Tone {
  Wave wave = Wave::Sine;
  float start = 0;          // seconds from the effect's start
  float duration = 0.1f;    // seconds
  float freq = 440;         // Hz at the start...
  float freqEnd = 0;        // ...and at the end (0: no sweep)
  float attack = 0.004f;    // seconds of rise from silence
  float decayPower = 1.5f;  // shape of the fall to zero: 1 linear, higher is more percussive
  float volume = 1;         // relative to the other tones
  float noise = 0;          // share of white noise mixed into the oscillator, 0..1
  float lowpass = 0;        // cut-off in Hz of a one-pole low-pass (0: none)
};

struct SoundDesc {
  std::string name;
  std::vector<Tone> tones;
  float peak = 0.6f;  // peak of the result, full scale 1 (kept under the mixer's knee)
  uint32_t seed = 1;  // of the noise, so an effect is the same at every start
};

SoundClip Synthesize(const SoundDesc& desc);

// The same clip made a slice at a time, so that a page can spread its start-up's sounds over
// frames: sample for sample what Synthesize makes, however it is sliced.
class Synthesis {
 public:
  explicit Synthesis(SoundDesc desc);
  // Makes up to `samples` more samples of the tones; true once they are all made.
  bool Step(size_t samples);
  // The clip, scaled to the description's peak (what is left is made first).
  SoundClip Finish();

 private:
  SoundDesc desc_;
  std::vector<float> mix_;
  uint32_t rng_;
  size_t tone_ = 0, at_ = 0;  // the tone being made and its next sample
  double phase_ = 0;
  float lp_ = 0;
};

// Root mean square of a clip's samples, full scale 1.
float Rms(const std::vector<int16_t>& samples, size_t from = 0, size_t count = SIZE_MAX);

}  // namespace eng
