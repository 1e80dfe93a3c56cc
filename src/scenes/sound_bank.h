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

const std::vector<eng::SoundDesc>& Descriptions();
// Every effect, synthesised once per program and handed to the service.
void AddTo(eng::AudioService& audio);

}  // namespace game::sounds
