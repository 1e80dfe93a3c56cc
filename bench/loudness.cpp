// Loudness of the game's sounds as they play: every effect at the volume the game starts it
// with, and each music loop at the music volume, rendered through the mixer (its limiter
// included). Prints a table: loudness (LUFS, ITU-R BS.1770 K-weighting; gated for the loops,
// over the whole sound for the short effects) and peak (dBFS). No timing: run it once.
//   build/dev/loudness
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/mixer.h"
#include "platform/synth.h"
#include "scenes/sound_bank.h"

namespace {

constexpr double kPi = 3.141592653589793;

struct Biquad {
  double b0, b1, b2, a1, a2, z1 = 0, z2 = 0;
  double Step(double x) {
    const double y = b0 * x + z1;
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return y;
  }
};

// The two stages of K-weighting at the game's rate.
std::vector<double> KWeighted(const std::vector<int16_t>& s) {
  const double fs = eng::kAudioRate;
  double K = std::tan(kPi * 1681.974450955533 / fs), Q = 0.7071752369554196;
  const double Vh = std::pow(10.0, 3.999843853973347 / 20), Vb = std::pow(Vh, 0.4996667741545416);
  double a0 = 1 + K / Q + K * K;
  Biquad shelf{(Vh + Vb * K / Q + K * K) / a0, 2 * (K * K - Vh) / a0, (Vh - Vb * K / Q + K * K) / a0,
               2 * (K * K - 1) / a0, (1 - K / Q + K * K) / a0};
  K = std::tan(kPi * 38.13547087602444 / fs);
  Q = 0.5003270373238773;
  a0 = 1 + K / Q + K * K;
  Biquad high{1, -2, 1, 2 * (K * K - 1) / a0, (1 - K / Q + K * K) / a0};
  std::vector<double> out(s.size());
  for (size_t i = 0; i < s.size(); ++i) out[i] = high.Step(shelf.Step(s[i] / 32768.0));
  return out;
}

double Lufs(double meanSquare) { return meanSquare > 0 ? -0.691 + 10 * std::log10(meanSquare) : -INFINITY; }

// Whole-sound loudness (short effects), or gated integrated loudness over 400 ms blocks.
double Loudness(const std::vector<int16_t>& s, bool gated) {
  const std::vector<double> k = KWeighted(s);
  if (!gated || k.size() < static_cast<size_t>(0.4 * eng::kAudioRate)) {
    double sum = 0;
    for (double v : k) sum += v * v;
    return Lufs(k.empty() ? 0 : sum / static_cast<double>(k.size()));
  }
  const size_t block = static_cast<size_t>(0.4 * eng::kAudioRate), hop = block / 4;
  std::vector<double> blocks;
  for (size_t at = 0; at + block <= k.size(); at += hop) {
    double sum = 0;
    for (size_t i = at; i < at + block; ++i) sum += k[i] * k[i];
    blocks.push_back(sum / static_cast<double>(block));
  }
  auto gate = [&](double threshold) {
    double sum = 0;
    int n = 0;
    for (double b : blocks)
      if (Lufs(b) > threshold) sum += b, ++n;
    return n ? sum / n : 0.0;
  };
  const double relative = Lufs(gate(-70)) - 10;
  return Lufs(gate(relative));
}

double PeakDb(const std::vector<int16_t>& s) {
  int peak = 0;
  for (int16_t v : s) peak = std::max(peak, std::abs(static_cast<int>(v)));
  return peak ? 20 * std::log10(peak / 32768.0) : -INFINITY;
}

std::vector<int16_t> Render(eng::Mixer& m, size_t samples) {
  std::vector<int16_t> out(samples);
  m.Mix(out.data(), out.size());
  return out;
}

}  // namespace

int main() {
  // The volume each effect is started with (scenes/game_sounds.cpp).
  struct Use {
    const char* name;
    float volume;
  } uses[] = {{game::sounds::Shot, 0.5f},  {game::sounds::Hit, 0.6f},        {game::sounds::Pop, 0.8f},
              {game::sounds::BossBanner, 0.8f}, {game::sounds::BossBoom, 1.f}, {game::sounds::Chime, 0.45f},
              {game::sounds::Click, 0.7f}, {game::sounds::Coins, 1.f},      {game::sounds::Win, 1.f},
              {game::sounds::Lose, 1.f}, {"chime@1", 1.f}};  // the chime at its old volume
  std::printf("%-12s %7s %9s %9s\n", "sound", "volume", "LUFS", "peak dBFS");
  for (const Use& u : uses)
    for (const auto& d : game::sounds::Descriptions())
      if (d.name == u.name || (std::string(u.name) == "chime@1" && d.name == game::sounds::Chime)) {
        const eng::SoundClip clip = eng::Synthesize(d);
        eng::Mixer m;
        m.Play(clip, u.volume);
        const std::vector<int16_t> s = Render(m, clip.samples.size());
        std::printf("%-12s %7.2f %9.1f %9.1f\n", u.name, u.volume, Loudness(s, false), PeakDb(s));
      }
  for (const auto& d : game::sounds::MusicDescriptions()) {
    eng::SoundClip clip = eng::Synthesize(d);
    clip.samples.resize(static_cast<size_t>(game::sounds::kBeats) * game::sounds::kBeatSamples, 0);
    eng::Mixer m;
    m.SetMusic(&clip, game::sounds::kBeatSamples);
    const std::vector<int16_t> s = Render(m, clip.samples.size() * 2);
    std::printf("%-12s %7.2f %9.1f %9.1f\n", d.name.c_str(), m.musicVolume, Loudness(s, true), PeakDb(s));
  }
  // The loudest moment: a boss's cubes popping with the boom, over the boss's loop.
  {
    std::vector<eng::SoundClip> clips;
    for (const auto& d : game::sounds::Descriptions()) clips.push_back(eng::Synthesize(d));
    eng::SoundClip music = eng::Synthesize(game::sounds::MusicDescriptions()[2]);
    eng::Mixer m;
    m.startsPerFrame = 16;
    m.SetMusic(&music, game::sounds::kBeatSamples);
    for (const auto& c : clips)
      if (c.name == game::sounds::BossBoom || c.name == game::sounds::Pop || c.name == game::sounds::Hit)
        for (int i = 0; i < 5; ++i) m.Play(c, c.name == game::sounds::BossBoom ? 1.f : 0.8f, 1.f + 0.1f * i);
    const std::vector<int16_t> s = Render(m, eng::kAudioRate);
    std::printf("%-12s %7s %9.1f %9.1f\n", "boss kill", "", Loudness(s, true), PeakDb(s));
  }
  return 0;
}
