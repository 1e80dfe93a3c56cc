// The novice bot's way of playing: what a first-time player does with the game in front of
// them. It reads the same field as the steady bot, but a reaction time late, only its lower
// part, and without any look-ahead:
//
//   * it steers toward the lane whose nearest cube shows the fewest lifes (reading the labels;
//     a lane with nothing in sight shows none), and keeps to its lane while it is as good;
//   * it dodges late: only once a cube over the ship is about to land (as it last saw it) does
//     it go for the nearest place with nothing coming down;
//   * its finger moves at a limited speed and ends each move a little off the place it meant;
//   * it takes the first card of a fixed preference and buys a permanent upgrade whenever the
//     coins allow.
//
// Parameters (`--bot-param NAME=VALUE`):
//   reaction      seconds between what happens and what the bot sees of it          (0.25)
//   finger_speed  world units per second the finger moves the ship at most          (8)
//   aim_error     world units: spread of where a move ends around the place meant   (0.25)
//   look          share of the view's height, from its bottom, that the bot watches (0.6)
//   dodge         seconds before a cube over the ship would land (as seen) at which
//                 the bot leaves                                                    (0.5)
//   cards         the card kinds in the order the bot prefers them
//                 (Damage,SpawnRate,FrontBullet,SideBullet,Turel,Bounce), or `random`:
//                 any of the three, as someone who does not read them
//   buy           yes: buys a permanent upgrade whenever the coins allow; no: never  (yes)
//
// A population (`NovicePopulation`) draws each seed's novice from ranges, for a measure that
// no one bot's quirks carry.
#pragma once

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "app/sim/pilot.h"

namespace app::sim {

struct NoviceParams {
  float reaction = 0.25f;
  float fingerSpeed = 8.f;
  float aimError = 0.25f;
  float look = 0.6f;
  float dodge = 0.5f;
  // Kinds (0 damage, 1 fire rate, 2 front bullet, 3 side bullet, 4 bounce, 5 turret), best first.
  std::array<int, 6> cards{0, 1, 2, 3, 5, 4};
  bool randomCards = false;  // takes any of the three offered
  bool buys = true;

  // Sets one parameter from its text; returns an error naming it, or "".
  std::string Set(const std::string& name, const std::string& value);
  static std::string Help();
};

// A population of novices: each seed draws its reaction, aim error, share of the view watched
// and card policy from these ranges (uniformly; the policy from the list). Parameters pinned
// with --bot-param stay as given.
struct NovicePopulation {
  struct Range {
    float lo, hi;
  };
  Range reaction{0.2f, 0.5f}, aimError{0.1f, 0.5f}, look{0.45f, 1.f};
  // Each a card order (see NoviceParams::cards), one kind (that kind first, then the default
  // order), or "random". Default: every kind first in turn, and random.
  std::vector<std::string> policies{"Damage", "SpawnRate", "FrontBullet", "SideBullet", "Bounce", "Turel", "random"};

  // "reaction=LO:HI", "aim_error=LO:HI", "look=LO:HI" or "cards=P1/P2/..."; returns an error or "".
  std::string Set(const std::string& name, const std::string& value);
  // The settings as text, for the aggregate's header.
  std::string Text() const;
  // The novice of `seed`: `base` with every parameter not in `pinned` drawn. `policy` gets the
  // card policy's name.
  NoviceParams Draw(uint64_t seed, NoviceParams base, const std::set<std::string>& pinned, std::string& policy) const;
};

// Decides where the novice wants the ship, from a field seen `reaction` late.
class NoviceChooser {
 public:
  explicit NoviceChooser(const NoviceParams& p) : p_(p) {}
  // `lookTop` is the highest world y the bot watches. Returns the x it heads for.
  float ChooseX(const Field& f, float lookTop);
  // Whether the last choice was a dodge.
  bool dodging() const { return dodging_; }
  void Reset() { hasLane_ = false, dodging_ = false; }

 private:
  NoviceParams p_;
  bool hasLane_ = false, dodging_ = false;
  float lane_ = 0;
};

// The card (0, 1 or 2) whose kind comes first in `preference`.
int PreferredCard(const std::array<int, 3>& kinds, const std::array<int, 6>& preference);

// A small portable random source for the bot's imprecision, apart from the game's own (so the
// bot's draws never change what the game draws) and the same on every machine.
class BotRandom {
 public:
  explicit BotRandom(uint64_t seed) : s_(seed ^ 0x6e6f76696365ull) {}
  uint64_t Next();
  double Uniform();  // [0, 1)
  double Normal();   // mean 0, spread 1 (a sum of uniforms: close enough for a hand)

 private:
  uint64_t s_;
};

}  // namespace app::sim
