// The synthesised effects, the mixer that sums them, and the WAV files a recording becomes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/mixer.h"
#include "platform/synth.h"
#include "platform/wav.h"
#include "scenes/sound_bank.h"

using eng::Mixer;
using eng::SoundClip;

namespace {

// A clip of one constant level (full scale 1), so sums can be checked to the sample.
SoundClip Level(float level, size_t n = 256, const char* name = "level") {
  SoundClip c;
  c.name = name;
  c.samples.assign(n, static_cast<int16_t>(std::lround(level * 32767.f)));
  return c;
}

std::vector<int16_t> Mix(Mixer& m, size_t n) {
  std::vector<int16_t> out(n, 123);
  m.Mix(out.data(), n);
  return out;
}

}  // namespace

TEST(Synth, EveryEffectIsAudibleAndStartsAndEndsAtSilence) {
  const auto& descs = game::sounds::Descriptions();
  ASSERT_GE(descs.size(), 10u);
  for (const auto& d : descs) {
    SCOPED_TRACE(d.name);
    SoundClip c = eng::Synthesize(d);
    ASSERT_GT(c.samples.size(), 200u);
    EXPECT_LT(c.Seconds(), 2.f);
    EXPECT_GT(eng::Rms(c.samples), 0.03f);
    // Rising from zero and falling back to it, no jump at either end: no click when a voice
    // starts or ends.
    for (size_t i = 0; i < 5; ++i) EXPECT_LT(std::abs(c.samples[i]), 32768 / 20) << "sample " << i;
    for (size_t i = 0; i < 20; ++i)
      EXPECT_LT(std::abs(c.samples[c.samples.size() - 1 - i]), 32768 / 20) << "from the end " << i;
    EXPECT_EQ(c.samples.front(), 0);
    EXPECT_EQ(c.samples.back(), 0);
    // Kept below the soft clip's knee, so one voice plays unaltered.
    int peak = 0;
    for (int16_t s : c.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_LE(peak, static_cast<int>(Mixer::kKnee * 32767));
  }
}

TEST(Synth, TheSameDescriptionGivesTheSameSamples) {
  const auto& d = game::sounds::Descriptions().front();
  EXPECT_EQ(eng::Synthesize(d).samples, eng::Synthesize(d).samples);
}

TEST(Synth, AClipMadeInSlicesIsTheClipMadeAtOnce) {
  // Slices that end inside tones and across their ends, for every effect and loop.
  for (const auto* list : {&game::sounds::Descriptions(), &game::sounds::MusicDescriptions()})
    for (const auto& d : *list)
      for (size_t slice : {size_t{97}, size_t{997}}) {
        SCOPED_TRACE(d.name + " in slices of " + std::to_string(slice));
        eng::Synthesis s(d);
        int steps = 0;
        while (!s.Step(slice)) ++steps;
        EXPECT_GT(steps, 0);
        EXPECT_EQ(s.Finish().samples, eng::Synthesize(d).samples);
      }
}

TEST(Mixer, SumsVoicesAndHoldsALoudSumAtTheLimitersCeilingNeverWrapping) {
  struct Case {
    const char* what;
    std::vector<float> levels;
    float expected;
  };
  const float loud = Mixer::kCeiling;
  const Case cases[] = {
      {"one voice passes unchanged", {0.3f}, 0.3f},
      {"two sum", {0.2f, 0.3f}, 0.5f},
      {"a sum past full scale is held at the ceiling", {0.6f, 0.6f, 0.6f}, loud},
      {"and so does a negative one", {-0.6f, -0.6f, -0.6f}, -loud},
      {"opposite voices cancel", {0.5f, -0.5f}, 0.f},
  };
  EXPECT_LT(loud, Mixer::kKnee);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<SoundClip> clips;
    clips.reserve(c.levels.size());
    for (float l : c.levels) clips.push_back(Level(l));
    Mixer m;
    for (const SoundClip& clip : clips) ASSERT_TRUE(m.Play(clip));
    // (The limiter's gain creeps back between samples by a few parts in 32768.)
    for (int16_t s : Mix(m, 64)) EXPECT_NEAR(s / 32767.f, c.expected, 6.f / 32767.f);
  }
  // The curve is continuous at the knee and keeps rising towards full scale.
  EXPECT_NEAR(Mixer::SoftClip(Mixer::kKnee + 1e-4f), Mixer::kKnee, 2e-4f);
  EXPECT_LT(Mixer::SoftClip(2.f), Mixer::SoftClip(4.f));
  EXPECT_LE(Mixer::SoftClip(100.f), 1.f);
}

TEST(Mixer, AVoiceEndsWithItsClipAndPitchChangesItsLength) {
  SoundClip c = Level(0.25f, 100);
  Mixer m;
  ASSERT_TRUE(m.Play(c, 1, 2));
  std::vector<int16_t> out = Mix(m, 80);
  EXPECT_NE(out[49], 0);
  EXPECT_EQ(out[51], 0);
  EXPECT_EQ(m.BusyVoices(), 0);
}

TEST(Mixer, VoicesAreLimitedAndANewSoundTakesTheQuietestVoice) {
  std::vector<SoundClip> clips;
  for (int i = 0; i < Mixer::kVoices + 3; ++i) clips.push_back(Level(0.01f, 1000, "c"));
  Mixer m;
  // All busy, one of them quieter than the rest.
  for (int i = 0; i < Mixer::kVoices; ++i) ASSERT_TRUE(m.Play(clips[static_cast<size_t>(i)], i == 5 ? 0.1f : 1.f));
  EXPECT_EQ(m.BusyVoices(), Mixer::kVoices);
  const float full = Mix(m, 1)[0] / 32767.f;
  EXPECT_NEAR(full, 0.01f * (Mixer::kVoices - 1 + 0.1f), 1e-3f);
  // The newcomer replaces the quiet voice, not a loud one.
  ASSERT_TRUE(m.Play(clips[static_cast<size_t>(Mixer::kVoices)], 1.f));
  EXPECT_EQ(m.BusyVoices(), Mixer::kVoices);
  EXPECT_NEAR(Mix(m, 1)[0] / 32767.f, 0.01f * Mixer::kVoices, 1e-3f);
}

TEST(Mixer, OneEffectStartsOnlyAFewTimesAFrameAndMuteIsSilence) {
  SoundClip c = Level(0.1f);
  Mixer m;
  int started = 0;
  for (int i = 0; i < 1000; ++i) started += m.Play(c) ? 1 : 0;
  EXPECT_EQ(started, m.startsPerFrame);
  EXPECT_EQ(m.BusyVoices(), m.startsPerFrame);
  m.NextFrame();
  EXPECT_TRUE(m.Play(c));

  m.SetMuted(true);
  EXPECT_EQ(m.BusyVoices(), 0);
  m.NextFrame();
  EXPECT_FALSE(m.Play(c));
  for (int16_t s : Mix(m, 32)) EXPECT_EQ(s, 0);
  m.SetMuted(false);
  EXPECT_TRUE(m.Play(c));
}

TEST(AudioService, PlaysByNameAnnouncesWhatStartedAndIsSilentWithoutAnOutput) {
  eng::AudioService audio;
  game::sounds::AddTo(audio);
  std::vector<std::string> played;
  audio.played.Subscribe([&](const std::string& n, float, float) { played.push_back(n); });
  EXPECT_TRUE(audio.Play(game::sounds::Pop));
  EXPECT_FALSE(audio.Play("no such effect"));
  EXPECT_EQ(played, std::vector<std::string>{game::sounds::Pop});
  EXPECT_EQ(audio.mixer().BusyVoices(), 1);
  audio.BeginFrame(1.f / 60);  // nobody listens: nothing is left playing
  EXPECT_EQ(audio.mixer().BusyVoices(), 0);
}

TEST(Wav, WrittenSamplesReadBackAndOtherFilesAreRefused) {
  namespace fs = std::filesystem;
  fs::path dir = fs::path(CUBEFALL_TEST_TMP) / "wav";
  fs::create_directories(dir);
  std::vector<int16_t> samples = {0, 1, -1, 32767, -32768, 1234};
  std::string why;
  ASSERT_TRUE(eng::WriteWav(dir / "a.wav", samples, eng::kAudioRate, &why)) << why;
  EXPECT_EQ(fs::file_size(dir / "a.wav"), 44 + samples.size() * 2);
  eng::WavData back;
  ASSERT_TRUE(eng::ReadWav(dir / "a.wav", back, &why)) << why;
  EXPECT_EQ(back.rate, eng::kAudioRate);
  EXPECT_EQ(back.channels, 1);
  EXPECT_EQ(back.bits, 16);
  EXPECT_EQ(back.samples, samples);

  std::ofstream(dir / "b.wav") << "not a sound";
  EXPECT_FALSE(eng::ReadWav(dir / "b.wav", back, &why));
  EXPECT_FALSE(why.empty());
  EXPECT_FALSE(eng::WriteWav(dir / "no" / "such" / "c.wav", samples, eng::kAudioRate, &why));
}
