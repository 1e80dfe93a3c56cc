// A simulated run listened to: the mixed sound of the whole run, as a WAV a tool can read.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../support/fresh_dir.h"
#include "app/sim/simulation.h"
#include "platform/output_file.h"
#include "platform/synth.h"
#include "platform/wav.h"

TEST(SimulationAudio, LevelOneHasOnlyQuietMusicBeforeStartIsLoudAfterTheFirstCubeAndRingsOut) {
  namespace fs = std::filesystem;
  fs::path dir = testing_support::FreshDir("sim-audio");
  app::sim::SimOptions o;
  o.levels = 1;
  o.seed = 7;
  o.fps = 30;
  o.audioPath = dir / "level1.wav";
  app::sim::Simulation sim(o, dir / "save", nullptr);
  double firstSound = -1, firstPop = -1;
  sim.onSound = [&](const std::string& name, double at) {
    if (firstSound < 0) firstSound = at;
    if (name == "pop" && firstPop < 0) firstPop = at;
  };
  ASSERT_EQ(sim.Run(), 0) << sim.message();
  ASSERT_GT(firstSound, 0.5) << "the menu and the gate come first, with no effect";
  ASSERT_GT(firstPop, firstSound);
  // The recording lasts as long as the run's frames, and then what still sounds at the end (the
  // win jingle, the music's last beat) rings out to silence.
  const double seconds = static_cast<double>(sim.audio().size()) / eng::kAudioRate;
  const double frames = static_cast<double>(sim.frames()) / o.fps;
  EXPECT_GE(seconds, frames);
  EXPECT_LT(seconds, frames + 5);
  EXPECT_LT(eng::Rms(sim.audio(), sim.audio().size() - eng::kAudioRate / 60), 1e-4f);  // under -80 dBFS

  std::string why;
  ASSERT_TRUE(eng::WriteWav(o.audioPath, sim.audio(), eng::kAudioRate, &why)) << why;
  eng::WavData wav;
  ASSERT_TRUE(eng::ReadWav(o.audioPath, wav, &why)) << why;
  EXPECT_EQ(wav.rate, eng::kAudioRate);
  EXPECT_EQ(wav.channels, 1);
  ASSERT_EQ(wav.samples, sim.audio());

  auto at = [](double s) { return static_cast<size_t>(s * eng::kAudioRate); };
  const float before = eng::Rms(wav.samples, 0, at(firstSound));
  const float after = eng::Rms(wav.samples, at(firstPop), at(0.5));
  EXPECT_GT(before, 0.f);  // the menu's music, and nothing louder
  EXPECT_LT(before, 0.08f);
  EXPECT_GT(after, before);

  // Streamed as it is made, the same run gives the same file, and nothing is kept in memory.
  {
    eng::OutputFile out(dir / "streamed.wav");
    eng::WavStream stream(out, eng::kAudioRate);
    app::sim::Simulation streamed(o, dir / "save2", nullptr);
    streamed.audioSink = [&](const int16_t* s, size_t n) { return stream.Write(s, n); };
    ASSERT_EQ(streamed.Run(), 0) << streamed.message();
    EXPECT_TRUE(streamed.audio().empty());
    ASSERT_TRUE(stream.Finish(&why)) << why;
    ASSERT_TRUE(out.Commit()) << out.error();
  }
  eng::WavData again;
  ASSERT_TRUE(eng::ReadWav(dir / "streamed.wav", again, &why)) << why;
  EXPECT_EQ(again.samples, wav.samples);
}

// The limit is checked as the sound is written: the run stops there, with the reason.
TEST(SimulationAudio, ASoundPastItsLimitStopsTheRun) {
  namespace fs = std::filesystem;
  fs::path dir = testing_support::FreshDir("sim-audio-limit");
  app::sim::SimOptions o;
  o.audioPath = dir / "long.wav";
  eng::OutputFile out(o.audioPath);
  eng::WavStream wav(out, eng::kAudioRate, 100000);
  app::sim::Simulation sim(o, dir / "save", nullptr);
  sim.audioSink = [&](const int16_t* s, size_t n) { return wav.Write(s, n); };
  EXPECT_EQ(sim.Run(), 1);
  EXPECT_NE(sim.message().find("a WAV file can hold"), std::string::npos) << sim.message();
  EXPECT_LE(wav.samples() * 2, 100000u);
}
