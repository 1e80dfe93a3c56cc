// The game's sound effects, each made in code from a few tones (see sound_bank.cpp).
#pragma once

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

}  // namespace game::sounds
