// How the steady bot weighs the upgrade cards: by the fire power each would give the ship, as a
// player who knows what every card does and remembers which ones the level has given so far.
#pragma once

#include <array>

namespace app::sim {

// The upgrades taken in this level, by kind (damage, fire rate, front bullet, side bullet,
// bounce, turret), and the permanent levels bought in the menu.
struct Grades {
  std::array<int, 6> taken{};
  int damageLevel = 1, speedLevel = 1;
};

// Damage per second the ship and its turrets put into the cubes ahead of them; side and angled
// bullets count for less, since most of them miss the cube being shot at.
float FirePower(const Grades& g);
// The card (0, 1 or 2) of the three kinds offered that raises the fire power most.
int BestCard(const std::array<int, 3>& kinds, const Grades& g);

}  // namespace app::sim
