#include "platform/synth.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// A small generator of our own: the effects must not touch the game's random source.
struct Lcg {
  uint32_t s;
  float Next() {
    s = s * 1664525u + 1013904223u;
    return static_cast<float>(s >> 8) / 8388608.f - 1.f;  // -1..1
  }
};

float Oscillator(Wave w, double phase, Lcg& rng) {
  double f = phase - std::floor(phase);  // 0..1
  switch (w) {
    case Wave::Sine: return static_cast<float>(std::sin(kTwoPi * f));
    case Wave::Square: return f < 0.5 ? 1.f : -1.f;
    case Wave::Triangle: return static_cast<float>(f < 0.5 ? 4 * f - 1 : 3 - 4 * f);
    case Wave::Saw: return static_cast<float>(2 * f - 1);
    case Wave::Noise: return rng.Next();
  }
  return 0;
}

void AddTone(const Tone& t, std::vector<float>& out, Lcg& rng) {
  const size_t first = static_cast<size_t>(std::lround(std::max(0.f, t.start) * kAudioRate));
  const size_t n = static_cast<size_t>(std::lround(std::max(0.f, t.duration) * kAudioRate));
  if (n < 2) return;
  if (out.size() < first + n) out.resize(first + n, 0.f);
  const double f0 = std::max(1.f, t.freq), f1 = t.freqEnd > 0 ? t.freqEnd : f0;
  const double attack = std::max(1.0, static_cast<double>(t.attack) * kAudioRate);
  const float alpha = t.lowpass > 0 ? 1.f - std::exp(static_cast<float>(-kTwoPi * t.lowpass / kAudioRate)) : 1.f;
  double phase = 0;
  float lp = 0;
  for (size_t i = 0; i < n; ++i) {
    const double u = static_cast<double>(i) / static_cast<double>(n - 1);  // 0..1 over the tone
    const double freq = f0 * std::pow(f1 / f0, u);
    phase += freq / kAudioRate;
    float s = Oscillator(t.wave, phase, rng);
    if (t.noise > 0) s = s * (1 - t.noise) + rng.Next() * t.noise;
    lp += alpha * (s - lp);
    // Up from zero over the attack, down to exactly zero at the last sample.
    double env = std::min(1.0, static_cast<double>(i) / attack) * std::pow(1.0 - u, static_cast<double>(t.decayPower));
    out[first + i] += static_cast<float>(lp * env * t.volume);
  }
}

}  // namespace

SoundClip Synthesize(const SoundDesc& desc) {
  std::vector<float> mix;
  Lcg rng{desc.seed};
  for (const Tone& t : desc.tones) AddTone(t, mix, rng);
  float peak = 0;
  for (float v : mix) peak = std::max(peak, std::fabs(v));
  const float k = peak > 0 ? desc.peak / peak : 0.f;
  SoundClip clip;
  clip.name = desc.name;
  clip.samples.resize(mix.size());
  for (size_t i = 0; i < mix.size(); ++i)
    clip.samples[i] = static_cast<int16_t>(std::lround(std::clamp(mix[i] * k, -1.f, 1.f) * 32767.f));
  return clip;
}

float Rms(const std::vector<int16_t>& samples, size_t from, size_t count) {
  if (from >= samples.size()) return 0;
  size_t end = count > samples.size() - from ? samples.size() : from + count;
  double sum = 0;
  for (size_t i = from; i < end; ++i) {
    double v = samples[i] / 32768.0;
    sum += v * v;
  }
  return end > from ? static_cast<float>(std::sqrt(sum / static_cast<double>(end - from))) : 0.f;
}

}  // namespace eng
