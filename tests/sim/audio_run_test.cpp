// A simulated run listened to: the mixed sound of the whole run, as a WAV a tool can read.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/sim/simulation.h"
#include "platform/synth.h"
#include "platform/wav.h"

TEST(SimulationAudio, LevelOneIsSilentBeforeStartAndLoudAfterTheFirstCubeGoes) {
  namespace fs = std::filesystem;
  fs::path dir = fs::path(CUBEFALL_TEST_TMP) / "sim-audio";
  fs::remove_all(dir);
  fs::create_directories(dir);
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
  ASSERT_GT(firstSound, 0.5) << "the menu and the gate come first, in silence";
  ASSERT_GT(firstPop, firstSound);
  // The recording lasts as long as the run's frames.
  EXPECT_NEAR(static_cast<double>(sim.audio().size()) / eng::kAudioRate,
              static_cast<double>(sim.frames()) / o.fps, 0.1);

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
  EXPECT_EQ(before, 0.f);
  EXPECT_GT(after, 0.02f);
}
