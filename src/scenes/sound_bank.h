// The game's sound effects, each made in code from a few tones (see sound_bank.cpp).
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/audio.h"
#include "platform/synth.h"

namespace game::sounds {

// Effect names, as the sound component plays them.
inline constexpr const char* Shot = "shot";
inline constexpr const char* Hit = "hit";
inline constexpr const char* Pop = "pop";
inline constexpr const char* BossBanner = "boss_banner";
inline constexpr const char* BossBoom = "boss_boom";
inline constexpr const char* Chime = "chime";
inline constexpr const char* Click = "click";
inline constexpr const char* Coins = "coins";
inline constexpr const char* Win = "win";
inline constexpr const char* Lose = "lose";

// Music loops, each kBeats beats of kBeatSamples: the menu's, play's and the boss fight's.
inline constexpr const char* MusicMenu = "music_menu";
inline constexpr const char* MusicPlay = "music_play";
inline constexpr const char* MusicBoss = "music_boss";
inline constexpr int kBeatSamples = eng::kAudioRate / 2;  // 120 beats a minute
inline constexpr int kBeats = 8;

const std::vector<eng::SoundDesc>& Descriptions();
const std::vector<eng::SoundDesc>& MusicDescriptions();
// Every effect and loop, synthesised once per program and handed to the service.
void AddTo(eng::AudioService& audio);
// Every effect and loop by name, empty: they play as nothing, and cost nothing to make.
void AddSilent(eng::AudioService& audio);

// The same clips made a slice at a time (the page spreads them over its first frames, so its
// start is not one long task): each is in the service from the start, silent until it is made,
// the effects first, then the loops.
class Baking {
 public:
  explicit Baking(eng::AudioService& audio);
  // Makes up to `samples` more samples of the clip being made (and finishes it when they are
  // its last); true once every clip is made.
  bool Step(size_t samples);

 private:
  struct Todo {
    const eng::SoundDesc* desc;
    bool loop;  // cut to exactly its beats
  };
  eng::AudioService& audio_;
  std::vector<Todo> todo_;
  size_t next_ = 0;
  std::unique_ptr<eng::Synthesis> now_;
};

}  // namespace game::sounds
