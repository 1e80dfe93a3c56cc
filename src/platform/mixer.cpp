/*
 * Sums the effect voices and one music loop into 16-bit mono. Play claims a voice; Mix adds the
 * voices into acc_, takes one MusicSample per output sample, then applies the limiter gain and
 * SoftClip. SetMusic just records a request, which MusicSample carries out during mixing.
 * Positions and gains persist between Mix calls, so consecutive buffers join up.
 */
#include "platform/mixer.h"

#include <algorithm>
#include <cmath>

namespace eng {

// With the knee at 0.75, an input of 1 gives 0.75 + 0.25 * tanh(1), about 0.94.
float Mixer::SoftClip(float x) {
  float a = std::fabs(x);
  if (a <= kKnee) return x;
  // tanh above the knee: the same slope at the knee, never past full scale.
  float y = kKnee + (1.f - kKnee) * std::tanh((a - kKnee) / (1.f - kKnee));
  return x < 0 ? -y : y;
}

// Muting drops the effect voices, but the loop keeps its place: Mix returns before MusicSample
// while muted, so the music later resumes where it stood.
void Mixer::SetMuted(bool m) {
  muted_ = m;
  if (m) StopAll();
}

void Mixer::StopAll() {
  for (Voice& v : voices_) v.clip = nullptr;
}

// An empty loop is kept in wanted_ but treated as null, so the current music fades and ClipMade
// can ask again. Repeating the current request returns early and restarts nothing.
void Mixer::SetMusic(const SoundClip* loop, int beatSamples) {
  wanted_ = loop;
  if (loop && loop->samples.empty()) loop = nullptr;
  if (loop == music() && (pending_ || loop == music_)) return;
  next_ = loop;
  pending_ = true;
  beat_ = static_cast<size_t>(std::max(1, beatSamples));
}

void Mixer::ClipMade(const SoundClip* clip) {
  if (clip && clip == wanted_ && music() != clip) SetMusic(clip, static_cast<int>(beat_));
}

// With beat_ 100 and musicPos_ 250, a pending change waits for position 300, or for 0 if the loop
// wraps first. The new loop enters at full level while the old one plays on, its gain falling
// linearly from 1.
float Mixer::MusicSample() {
  // A change lands on a beat of the loop playing (at once when none plays).
  if (pending_ && (!music_ || musicPos_ % beat_ == 0)) {
    if (music_) {
      fading_ = music_;
      fadingPos_ = musicPos_;
      fadeLeft_ = fadeLength_ = beat_;
    }
    music_ = next_;
    musicPos_ = 0;
    pending_ = false;
  }
  float m = 0;
  if (music_) {
    m += music_->samples[musicPos_];
    if (++musicPos_ >= music_->samples.size()) musicPos_ = 0;
  }
  if (fading_) {
    m += fading_->samples[fadingPos_] * (static_cast<float>(fadeLeft_) / static_cast<float>(fadeLength_));
    if (++fadingPos_ >= fading_->samples.size()) fadingPos_ = 0;
    if (--fadeLeft_ == 0) fading_ = nullptr;
  }
  return m;
}

int Mixer::BusyVoices() const {
  return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.clip; }));
}

// The negated comparisons also refuse NaN. A clip that has used up its starts stays refused until
// NextFrame.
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
  // Pitch 1 gives exactly 2^32, which selects the straight copy in Mix; 1.5 advances one and a
  // half samples per output sample.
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
  // limit_ must be back at 1 first, because the gain recovers only in the loop below.
  if (BusyVoices() == 0 && !music_ && !fading_ && !(pending_ && next_) && limit_ >= 1) {  // nothing playing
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
      // Cannot wrap below zero, as Play refuses empty clips. With 4 samples and step 1.5,
      // positions 0 and 1.5 use the first loop, 3 the second, and 4.5 ends the voice.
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
  constexpr float kIn16 = 1.f / 32768.f;
  const float music = musicMuted ? 0.f : std::max(0.f, musicVolume) * kIn16;
  const float master = std::max(0.f, masterVolume);
  const float release = 1.f - std::exp(-1.f / (kReleaseSeconds * kAudioRate));
  const float glide = 1.f - std::exp(-1.f / (kDuckSeconds * kAudioRate));
  const float duckTo = std::clamp(musicDuck, 0.f, 1.f);
  for (size_t i = 0; i < n; ++i) {
    const float m = MusicSample();  // advances even when unheard, so it stays on its beat
    duck_ += (duckTo - duck_) * glide;
    float x = (acc[i] + m * music * duck_) * master;
    const float a = std::fabs(x);
    const float want = a > kCeiling ? kCeiling / a : 1.f;
    // A peak of 1.4 takes gain 0.5 on that very sample; recovery closes a small part of the gap
    // per sample.
    limit_ = want < limit_ ? want : limit_ + (1.f - limit_) * release;
    if (limit_ > 0.9999f) limit_ = 1;
    x *= limit_;
    // The upper bound is 32767 because 32768 does not fit in int16_t.
    const float y = std::clamp(SoftClip(x) * 32768.f, -32768.f, 32767.f);
    out[i] = static_cast<int16_t>(y + (y >= 0 ? 0.5f : -0.5f));  // rounded, without a library call
  }
}

}  // namespace eng
