#include "platform/mixer.h"

#include <algorithm>
#include <cmath>

namespace eng {

float Mixer::SoftClip(float x) {
  float a = std::fabs(x);
  if (a <= kKnee) return x;
  // tanh above the knee: the same slope at the knee, never past full scale.
  float y = kKnee + (1.f - kKnee) * std::tanh((a - kKnee) / (1.f - kKnee));
  return x < 0 ? -y : y;
}

void Mixer::SetMuted(bool m) {
  muted_ = m;
  if (m) StopAll();
}

void Mixer::StopAll() {
  for (Voice& v : voices_) v.clip = nullptr;
}

int Mixer::BusyVoices() const {
  return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.clip; }));
}

bool Mixer::Play(const SoundClip& clip, float volume, float pitch) {
  if (muted_ || clip.samples.empty() || !(volume > 0) || !(pitch > 0)) return false;
  auto it = std::find_if(startsThisFrame_.begin(), startsThisFrame_.end(), [&](auto& p) { return p.first == &clip; });
  if (it == startsThisFrame_.end()) it = startsThisFrame_.insert(startsThisFrame_.end(), {&clip, 0});
  if (it->second >= startsPerFrame) return false;
  ++it->second;

  Voice* slot = nullptr;
  for (Voice& v : voices_)
    if (!v.clip) {
      slot = &v;
      break;
    }
  if (!slot) {
    slot = &voices_[0];
    for (Voice& v : voices_)
      if (v.gain < slot->gain || (v.gain == slot->gain && v.order < slot->order)) slot = &v;
  }
  const double step = static_cast<double>(std::clamp(pitch, 0.125f, 8.f)) * 4294967296.0;
  *slot = Voice{&clip, 0, static_cast<uint64_t>(std::llround(step)), std::min(volume, 4.f), ++order_};
  return true;
}

void Mixer::Mix(int16_t* out, size_t n) {
  if (n == 0) return;
  if (muted_) {
    std::fill(out, out + n, int16_t{0});
    return;
  }
  if (BusyVoices() == 0) {  // most frames: nothing playing
    std::fill(out, out + n, int16_t{0});
    return;
  }
  acc_.assign(n, 0.f);
  float* acc = acc_.data();
  constexpr float kIn = 1.f / 32768.f;
  for (Voice& v : voices_) {
    if (!v.clip) continue;
    const int16_t* s = v.clip->samples.data();
    const size_t len = v.clip->samples.size();
    const float g = v.gain * kIn;
    constexpr uint64_t kOne = uint64_t{1} << 32;
    const uint64_t end = static_cast<uint64_t>(len) << 32;
    size_t i = 0;
    if (v.step == kOne) {
      // Unpitched: straight copy of the samples.
      const size_t p = static_cast<size_t>(v.pos >> 32);
      const size_t m = std::min(n, len - p);
      for (; i < m; ++i) acc[i] += s[p + i] * g;
      v.pos += static_cast<uint64_t>(m) << 32;
    } else {
      // Between two samples, linearly; past the last one, towards silence.
      constexpr float kFrac = 1.f / 4294967296.f;
      const uint64_t lastPair = end - kOne;  // positions below this have a next sample
      for (; i < n && v.pos < lastPair; ++i, v.pos += v.step) {
        const size_t p = static_cast<size_t>(v.pos >> 32);
        const float frac = static_cast<float>(v.pos & (kOne - 1)) * kFrac;
        acc[i] += (s[p] + (s[p + 1] - s[p]) * frac) * g;
      }
      for (; i < n && v.pos < end; ++i, v.pos += v.step) {
        const float frac = static_cast<float>(v.pos & (kOne - 1)) * kFrac;
        acc[i] += s[len - 1] * (1 - frac) * g;
      }
    }
    if (v.pos >= end) v.clip = nullptr;
  }
  const float master = std::max(0.f, masterVolume);
  for (size_t i = 0; i < n; ++i) {
    const float y = std::clamp(SoftClip(acc[i] * master) * 32768.f, -32768.f, 32767.f);
    out[i] = static_cast<int16_t>(y + (y >= 0 ? 0.5f : -0.5f));  // rounded, without a library call
  }
}

}  // namespace eng
