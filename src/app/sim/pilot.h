// The steady bot's steering: where along the ship's line to stand, from what the field shows.
//
// Bullets fly straight up and hit the lowest cube in their line, so a cube above the ship is
// harmless only if everything below it in that line can be shot away before it arrives. For
// each place the ship could stand, the pilot adds up the lifes it would have to shoot through
// (at the fire power it has seen) and compares that with each cube's arrival time; the place
// with the most time to spare wins, and among places safe enough it prefers standing under the
// closest cube it can kill (so the field stays clear), then the shortest way. Cubes at the
// ship's own height block the way sideways, as they block the ship itself.
#pragma once

#include <utility>
#include <vector>

#include "platform/math.h"

namespace app::sim {

struct FieldCube {
  eng::Vec2 pos, half;  // centre and half size, world units
  int lifes = 0;
  bool boss = false;
  float vy = 0;  // vertical speed, world units per second (negative: coming down)
};

struct Field {
  eng::Vec2 ship, shipHalf;
  float left = 0, right = 0;  // where the ship may stand
  float dps = 2;              // damage per second the ship puts into the cube above it
  // Seconds until the boss wave makes the falling cubes three times as fast (negative: not soon).
  float speedUpIn = -1;
  std::vector<FieldCube> cubes;
};

class Pilot {
 public:
  static constexpr int kPlaces = 61;
  static constexpr float kSafe = 1.5f;  // seconds to spare that count as safe
  // The x at which the ship should stand now.
  float ChooseX(const Field& f) const;
  // Seconds to spare for the ship standing at x (large when nothing threatens it).
  float Slack(const Field& f, float x) const;

 private:
  static constexpr float kCell = 0.05f;      // world units per place of the look-ahead
  static constexpr float kStep = 0.075f;     // seconds per step of the look-ahead
  static constexpr int kSteps = 40;          // three seconds ahead
  static constexpr int kAim = 2;             // a target must be safe to stand on this many steps ahead
  static constexpr float kShipSpeed = 12.f;  // how fast the ship is taken to follow a drag
  struct Grid;
  std::pair<int, int> BestPlace(const Field& f, Grid& g, int shipCell) const;
  float ChooseByShooting(const Field& f) const;
  float ShotValue(const Field& f, const std::vector<const FieldCube*>& byBottom, float x) const;
  static void SortByBottom(std::vector<const FieldCube*>& cubes);
  float Slack(const Field& f, const std::vector<const FieldCube*>& byBottom, float x) const;
};

}  // namespace app::sim
