/*
 * Renders a sound description into 16-bit samples. Step walks the tones in order and adds each
 * into one shared float mix, stopping when its sample budget runs out. The noise state, oscillator
 * phase and filter value live in members between calls, which is why slicing cannot change the
 * result. Finish makes whatever is left, then scales the whole mix at once, since the peak is
 * known only at the end.
 */
#include "platform/synth.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace eng {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// A small generator of our own: the effects must not touch the game's random source.
struct Lcg {
  uint32_t s;
  float Next() {
    s = s * 1664525u + 1013904223u;
    // The shift leaves 24 bits, which a float holds exactly: 0 gives -1, 8388608 gives 0 and
    // 16777215 just under 1.
    return static_cast<float>(s >> 8) / 8388608.f - 1.f;  // -1..1
  }
};

float Oscillator(Wave w, double phase, Lcg& rng) {
  double f = phase - std::floor(phase);  // 0..1
  switch (w) {
    case Wave::Sine: return static_cast<float>(std::sin(kTwoPi * f));
    case Wave::Square: return f < 0.5 ? 1.f : -1.f;
    // Rises from -1 at f = 0 to 1 at 0.5, then falls back through 0 at 0.75.
    case Wave::Triangle: return static_cast<float>(f < 0.5 ? 4 * f - 1 : 3 - 4 * f);
    case Wave::Saw: return static_cast<float>(2 * f - 1);
    case Wave::Noise: return rng.Next();
  }
  return 0;
}

// Where a tone stands: its next sample, its oscillator's phase and its low-pass's state.
struct ToneState {
  size_t at = 0;
  double phase = 0;
  float lp = 0;
};

// Adds up to `budget` more samples of a tone; returns how many it added (0 once it is done).
size_t AddTone(const Tone& t, std::vector<float>& out, Lcg& rng, ToneState& st, size_t budget) {
  const size_t first = static_cast<size_t>(std::lround(std::max(0.f, t.start) * kAudioRate));
  const size_t n = static_cast<size_t>(std::lround(std::max(0.f, t.duration) * kAudioRate));
  // Two samples are the minimum because u divides by n - 1. Returning 0 tells Step to move on.
  if (n < 2 || st.at >= n) return 0;
  if (out.size() < first + n) out.resize(first + n, 0.f);
  // Keeping f0 at 1 or more keeps the sweep's ratio finite. A sweep from 440 to 110 passes 220
  // halfway.
  const double f0 = std::max(1.f, t.freq), f1 = t.freqEnd > 0 ? t.freqEnd : f0;
  const double attack = std::max(1.0, static_cast<double>(t.attack) * kAudioRate);
  const float alpha = t.lowpass > 0 ? 1.f - std::exp(static_cast<float>(-kTwoPi * t.lowpass / kAudioRate)) : 1.f;
  double phase = st.phase;
  float lp = st.lp;
  // Compares what is left with the budget, as st.at + budget could overflow when Finish passes
  // SIZE_MAX.
  const size_t end = n - st.at > budget ? st.at + budget : n;
  for (size_t i = st.at; i < end; ++i) {
    const double u = static_cast<double>(i) / static_cast<double>(n - 1);  // 0..1 over the tone
    const double freq = f0 * std::pow(f1 / f0, u);
    // Phase is accumulated, so a changing frequency bends the wave without jumps.
    phase += freq / kAudioRate;
    float s = Oscillator(t.wave, phase, rng);
    if (t.noise > 0) s = s * (1 - t.noise) + rng.Next() * t.noise;
    lp += alpha * (s - lp);
    // Up from zero over the attack, down to exactly zero at the last sample.
    double env = std::min(1.0, static_cast<double>(i) / attack) * std::pow(1.0 - u, static_cast<double>(t.decayPower));
    out[first + i] += static_cast<float>(lp * env * t.volume);
  }
  const size_t made = end - st.at;
  st = {end, phase, lp};
  return made;
}

}  // namespace

Synthesis::Synthesis(SoundDesc desc) : desc_(std::move(desc)), rng_(desc_.seed) {}

bool Synthesis::Step(size_t samples) {
  while (tone_ < desc_.tones.size() && samples > 0) {
    Lcg rng{rng_};
    ToneState st{at_, phase_, lp_};
    const size_t made = AddTone(desc_.tones[tone_], mix_, rng, st, samples);
    rng_ = rng.s;
    // A tone is left only when nothing was added, so a budget that ends exactly on the last sample
    // still returns false. The noise state carries on into the next tone; the rest restarts.
    if (made == 0) {
      ++tone_;
      at_ = 0;
      phase_ = 0;
      lp_ = 0;
      continue;
    }
    at_ = st.at;
    phase_ = st.phase;
    lp_ = st.lp;
    samples -= made;
  }
  return tone_ >= desc_.tones.size();
}

SoundClip Synthesis::Finish() {
  while (!Step(SIZE_MAX)) {
  }
  float peak = 0;
  for (float v : mix_) peak = std::max(peak, std::fabs(v));
  // A silent mix gets factor 0 instead of a division by zero. A mix peaking at 1.5 with a wanted
  // peak of 0.6 is multiplied by 0.4.
  const float k = peak > 0 ? desc_.peak / peak : 0.f;
  SoundClip clip;
  clip.name = desc_.name;
  clip.samples.resize(mix_.size());
  for (size_t i = 0; i < mix_.size(); ++i)
    clip.samples[i] = static_cast<int16_t>(std::lround(std::clamp(mix_[i] * k, -1.f, 1.f) * 32767.f));
  return clip;
}

SoundClip Synthesize(const SoundDesc& desc) { return Synthesis(desc).Finish(); }

float Rms(const std::vector<int16_t>& samples, size_t from, size_t count) {
  if (from >= samples.size()) return 0;
  // Subtracting first avoids overflow in from + count with the default count.
  size_t end = count > samples.size() - from ? samples.size() : from + count;
  double sum = 0;
  for (size_t i = from; i < end; ++i) {
    double v = samples[i] / 32768.0;
    sum += v * v;
  }
  return end > from ? static_cast<float>(std::sqrt(sum / static_cast<double>(end - from))) : 0.f;
}

}  // namespace eng
