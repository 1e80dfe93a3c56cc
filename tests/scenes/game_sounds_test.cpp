// From the game's moments to what is heard: the sound component, through a recording of the
// mixed output on the headless front end.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../player/play_fixture.h"
#include "core/game_state_controller.h"
#include "core/level_state_controller.h"
#include "enemies/cube.h"
#include "enemies/enemy_controller.h"
#include "persistence/settings.h"
#include "platform/headless/audio_recorder.h"
#include "platform/synth.h"
#include "scenes/sound_bank.h"
#include "ui/pause_panel.h"

using namespace game;

namespace {

// The empty SetUp leaves booting to each test, since some pass their own options. The order is
// Boot, then Listen: Listen hooks the audio of the engine that exists at that moment, so a new
// Boot needs a new Listen.
class GameSoundsTest : public game::testing::PlayFixture {
 protected:
  void SetUp() override {}
  void Listen() {
    recorder = std::make_unique<eng::AudioRecorder>(e().audio());
    e().audio().played.Subscribe([this](const std::string& n, float, float) { played.push_back(n); });
  }
  // Lets go of the recorder. It is also called by hand between boots, and the framework's own call
  // afterwards then finds an empty pointer, on which reset does nothing.
  void TearDown() override { recorder.reset(); }
  bool Played(const std::string& name) const { return std::count(played.begin(), played.end(), name) > 0; }

  std::unique_ptr<eng::AudioRecorder> recorder;
  std::vector<std::string> played;
};

// A failed ASSERT here returns from this helper only; the calling test goes on with its own
// checks.
void DestroyAWaveCube() {
  EnemyController& enemies = *EnemyController::Instance();
  enemies.SpawnNewEnemyWave(WaveType::Easy);
  ASSERT_FALSE(enemies.cubes().empty());
  enemies.AddCubeForDestroy(*enemies.cubes().front());
}

void KillTheBoss() {
  EnemyController& enemies = *EnemyController::Instance();
  enemies.SpawnBoss();
  ASSERT_FALSE(enemies.cubesInBoss().empty());
  // Walks a copy, so the loop stays valid whatever destroying a cube does to the controller's own
  // list.
  for (auto& c : std::vector(enemies.cubesInBoss())) enemies.AddCubeForDestroy(*c);
}

struct Moment {
  const char* effect;
  std::function<void()> cause;
};
// One test gives each moment a fresh game, while the sound-off test causes them all in a row in a
// single game, in this order, with the player's death last.
const Moment kMoments[] = {
    {sounds::Pop, DestroyAWaveCube},
    {sounds::BossBoom, KillTheBoss},
    {sounds::Chime, [] { GameStateController::Instance()->ShowUpgradePanel(); }},
    {sounds::Lose, [] { GameStateController::Instance()->KillPlayer(); }},
};

}  // namespace

TEST_F(GameSoundsTest, EachMomentPlaysItsEffectAndItIsHeard) {
  for (const Moment& m : kMoments) {
    SCOPED_TRACE(m.effect);
    Boot();
    StopWaves();
    Start();
    hl().Run(0.5f);
    // Listening starts half a second into play, so the effects of starting the game are not in the
    // list.
    Listen();
    hl().Step();
    // The level is measured from this sample on; sound recorded before the cause cannot satisfy
    // the check.
    size_t before = recorder->samples().size();
    m.cause();
    hl().Run(0.3f);
    EXPECT_TRUE(Played(m.effect));
    EXPECT_GT(eng::Rms(recorder->samples(), before), 0.01f);
    TearDown();
    // Names left from one moment could make a later one pass.
    played.clear();
  }
}

TEST_F(GameSoundsTest, WithSoundOffInTheSettingsNothingPlays) {
  Boot();
  SettingsManager::Instance()->SetSound(false);
  Listen();
  StopWaves();
  Start();
  hl().Run(0.5f);
  for (const Moment& m : kMoments) m.cause();
  hl().Run(0.5f);
  EXPECT_TRUE(played.empty());
  EXPECT_EQ(eng::Rms(recorder->samples()), 0.f);
  // Guards the silence check above: a recording that had stopped or never begun would be silent
  // too.
  EXPECT_GT(recorder->samples().size(), static_cast<size_t>(eng::kAudioRate / 2));
}

TEST_F(GameSoundsTest, FireIsHeardAsShotsWithoutStackingIntoNoise) {
  Boot();
  Listen();
  StopWaves();
  Start();
  // At 60 frames a second this is 120 frames, the 120 in the upper bound below.
  hl().Run(2.f);
  long shots = std::count(played.begin(), played.end(), std::string(sounds::Shot));
  EXPECT_GT(shots, 2);
  // Never more than a couple of starts of one effect in a frame, however much is fired.
  EXPECT_LE(shots, 2 * 120);
}

TEST_F(GameSoundsTest, MusicFollowsTheGameAndChangesOnTheBeat) {
  Boot();
  Listen();
  eng::Mixer& mixer = e().audio().mixer();
  // Looks a loop up by name; the checks compare clip addresses, so they tell which clip is set,
  // not how it sounds.
  auto loop = [&](const char* name) { return e().audio().Clip(e().audio().Find(name)); };
  EXPECT_EQ(mixer.music(), loop(sounds::MusicMenu));
  StopWaves();
  Start();
  EXPECT_EQ(mixer.music(), loop(sounds::MusicPlay));
  LevelStateController::OnBossBanner.Raise();
  EXPECT_EQ(mixer.music(), loop(sounds::MusicBoss));
  GameStateController::Instance()->ShowUpgradePanel();  // a choice in the fight keeps its loop
  Start();
  EXPECT_EQ(mixer.music(), loop(sounds::MusicBoss));
  KillTheBoss();
  hl().Step();
  EXPECT_EQ(mixer.music(), loop(sounds::MusicPlay));
  Start();  // on from the choice the kill opened
  GameStateController::Instance()->KillPlayer();
  EXPECT_EQ(mixer.music(), nullptr);

  // A change lands on a beat of the loop playing: samples before it are the old loop's.
  eng::Mixer m;
  // One clip is all positive and the other all negative, so the sign of a mixed sample shows which
  // loop it came from.
  eng::SoundClip a{"a", std::vector<int16_t>(8, 1000)}, b{"b", std::vector<int16_t>(8, -1000)};
  m.musicVolume = 1;
  m.SetMusic(&a, 4);
  // With beats of 4 samples, mixing 3 stops one short of the beat, so the next SetMusic arrives in
  // the middle of it.
  std::vector<int16_t> out(3);
  m.Mix(out.data(), out.size());
  m.SetMusic(&b, 4);
  // These are samples 3 to 8 of the stream: out[0] still belongs to the first beat, and out[1] is
  // the first that may change. out[5] need only be lower than out[0], which leaves room for a
  // gradual change.
  out.assign(6, 0);
  m.Mix(out.data(), out.size());
  EXPECT_GT(out[0], 0);  // the fourth sample of a's first beat
  EXPECT_LT(out[5], out[0]);
}

TEST_F(GameSoundsTest, SoundsMadeLaterAreSilentUntilMadeAndTheLoopAskedForThenPlays) {
  RuntimeOptions o;
  o.soundsLater = true;
  Boot(o);
  Listen();
  eng::AudioService& audio = e().audio();
  // The address is kept to show below that making the sounds fills this clip and does not replace
  // it.
  const eng::SoundClip* menu = audio.Clip(audio.Find(sounds::MusicMenu));
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->samples.empty());
  EXPECT_EQ(audio.mixer().music(), nullptr);  // asked for, not playable yet
  EXPECT_FALSE(audio.Play(sounds::Click));
  // Starts at 1 because the last call, the one that returns true, ends the loop without being
  // counted.
  int calls = 1;
  while (!rt->MakeSounds(20000)) ++calls;
  EXPECT_GT(calls, 10);
  EXPECT_EQ(audio.Clip(audio.Find(sounds::MusicMenu)), menu);  // the same clip, filled in
  EXPECT_EQ(audio.mixer().music(), menu);
  // Sounds made in slices must match, sample for sample, those made in one go.
  for (const auto& d : sounds::Descriptions()) EXPECT_EQ(audio.Clip(audio.Find(d.name))->samples, eng::Synthesize(d).samples);
  EXPECT_TRUE(audio.Play(sounds::Click));
  hl().Run(0.5f);
  EXPECT_TRUE(Played(sounds::Click));
  // With nothing left to make, even the smallest budget reports that all is done.
  EXPECT_TRUE(rt->MakeSounds(1));
}

TEST_F(GameSoundsTest, TheMusicSwitchSilencesTheMusicAndNotTheEffects) {
  Boot();
  Listen();
  SettingsManager::Instance()->SetMusic(false);
  EXPECT_TRUE(e().audio().mixer().musicMuted);
  hl().Run(0.5f);
  EXPECT_EQ(eng::Rms(recorder->samples()), 0.f);  // the menu: only music would sound
  StopWaves();
  Start();
  DestroyAWaveCube();
  hl().Run(0.2f);
  // The music is still muted, so any level above zero comes from effects.
  EXPECT_GT(eng::Rms(recorder->samples()), 0.f);
}

TEST_F(GameSoundsTest, PopsOfOneColourWalkAScaleAndABossKillStaysBelowClipping) {
  Boot();
  Listen();
  std::vector<float> pitches;
  // A second subscriber, because the fixture's list keeps names and drops the pitch.
  e().audio().played.Subscribe([&](const std::string& n, float, float pitch) {
    if (n == sounds::Pop) pitches.push_back(pitch);
  });
  StopWaves();
  Start();
  for (int i = 0; i < 4; ++i) {
    DestroyAWaveCube();
    hl().Step();
  }
  ASSERT_GE(pitches.size(), 4u);
  // The set drops repeats: four pops at three different pitches pass, four at two pitches do not.
  EXPECT_GE(std::set<float>(pitches.begin(), pitches.end()).size(), 3u);
  // The loudest moment: a boss's cubes all popping with the boom, over the boss's music.
  LevelStateController::OnBossBanner.Raise();
  // Gives the boss's loop time to take over, since a change waits for a beat, so that it sounds
  // under the kill.
  hl().Run(1.f);
  KillTheBoss();
  hl().Run(1.5f);
  int peak = 0;
  // Widened to int because the lowest sample, -32768, has no positive counterpart in 16 bits.
  for (int16_t s : recorder->samples()) peak = std::max(peak, std::abs(static_cast<int>(s)));
  // The ceiling is a fraction of full scale, brought here to 16-bit units with 8 steps of slack.
  EXPECT_LE(peak, static_cast<int>(eng::Mixer::kCeiling * 32768) + 8);
}

TEST_F(GameSoundsTest, ThePauseTurnsTheMusicDownAndResumeBringsItBack) {
  Boot();
  Listen();
  StopWaves();
  Start();
  PausePanel& pause = Find<PausePanel>();
  auto level = [&](float seconds) {  // the music's level over the last part of a stretch
    const size_t from = recorder->samples().size();
    hl().Run(seconds);
    const size_t n = recorder->samples().size() - from;
    // Only the second half counts, which leaves out the change at the start of the stretch. With n
    // = 101 it skips 50 samples and measures 51, so an odd count still reaches the end.
    return eng::Rms(recorder->samples(), from + n / 2, n - n / 2);
  };
  const float playing = level(1.f);
  ASSERT_GT(playing, 0.f);
  pause.Pause();
  const float paused = level(1.f);
  EXPECT_GT(paused, 0.f);  // still there, under the panel
  // Both limits are shares of the level measured in play, so they hold whatever the loop's own
  // loudness.
  EXPECT_LT(paused, 0.45f * playing);
  pause.Resume();
  EXPECT_GT(level(1.f), 0.7f * playing);
}

TEST_F(GameSoundsTest, WithoutSoundsEveryClipIsThereByNameAndNothingPlays) {
  RuntimeOptions o;
  o.sounds = false;
  Boot(o);
  Listen();
  eng::AudioService& audio = e().audio();
  std::vector<eng::SoundDesc> all = sounds::Descriptions();
  for (const auto& d : sounds::MusicDescriptions()) all.push_back(d);
  // Equal counts also catch a clip that neither list describes; the loop below catches a missing
  // one.
  EXPECT_EQ(audio.ClipCount(), all.size());
  for (const auto& d : all) {
    const eng::SoundClip* clip = audio.Clip(audio.Find(d.name));
    // A clip that is missing gives null, one that was not made is there but empty; the difference
    // is what this test is about.
    ASSERT_NE(clip, nullptr) << d.name;
    EXPECT_TRUE(clip->samples.empty()) << d.name;
  }
  EXPECT_EQ(audio.mixer().music(), nullptr);
  EXPECT_FALSE(audio.Play(sounds::Click));
  hl().Run(1);
  EXPECT_TRUE(played.empty());
}
