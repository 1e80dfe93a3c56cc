// Collision layers of the game's objects and the pairs that never need a contact.
#pragma once

#include "platform/physics.h"

namespace game::layers {

constexpr int Default = 0;
constexpr int Bullet = 8;
constexpr int Cube = 9;
constexpr int Ship = 10;
constexpr int Wall = 11;      // kill and bounce walls
constexpr int BossWall = 12;

inline void Configure(eng::Physics& physics) {
  physics.SetLayerCollision(Bullet, Bullet, false);
  physics.SetLayerCollision(Wall, Wall, false);
  physics.SetLayerCollision(Cube, Cube, false);
  physics.SetLayerCollision(Ship, Wall, false);
  physics.SetLayerCollision(Ship, Bullet, false);
  // Boss walls matter to boss cubes only.
  physics.SetLayerCollision(BossWall, BossWall, false);
  physics.SetLayerCollision(BossWall, Wall, false);
  physics.SetLayerCollision(BossWall, Bullet, false);
  physics.SetLayerCollision(BossWall, Ship, false);
}

}  // namespace game::layers
