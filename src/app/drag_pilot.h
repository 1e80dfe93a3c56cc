// Steering as a player does it: a finger (the left mouse button) held down low on the screen and
// moved so that the ship heads for a wanted x. The ship follows the drag's movement, not the
// finger's place, so the finger moves from where it went down by as much as the ship should.
// Used by the simulation's bot and by the screenshots' autopilot.
#pragma once

#include <optional>

#include "platform/headless/headless.h"

namespace app {

class DragPilot {
 public:
  explicit DragPilot(eng::Headless& h) : h_(h) {}

  // Scripts the next frame's input so that the ship heads for `x`. The first call puts the finger
  // down; the next one sees where the drag took hold and gives the ship's x then. With
  // `restartFromShip`, a new drag aims at that x (its own target is taken up from there).
  std::optional<float> Toward(float x, const eng::Transform& ship, bool restartFromShip = false);
  // Lifts the finger, if it is down.
  void LetGo();
  bool dragging() const { return dragging_; }

 private:
  eng::Headless& h_;
  bool dragging_ = false;
  bool pressFrame_ = false;  // the press is in the frame that just ran
  eng::Vec2 pressPixel_;
  float pressWorldX_ = 0, shipAtPress_ = 0;
};

}  // namespace app
