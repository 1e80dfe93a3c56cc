// A simple pilot for scripted runs (screenshots, tests): holds the left button down and steers
// the ship into the column with the least danger above it, so a run survives long enough to
// reach a bonus point or a boss. Picks the first card and continues at every upgrade choice.
#pragma once

#include "app/drag_pilot.h"
#include "platform/headless/headless.h"
#include "scenes/scene_view.h"

namespace app {

class Autopilot {
 public:
  explicit Autopilot(eng::Headless& h) : h_(h), view_(h.engine()), drag_(h) {}
  // Steers, then runs one frame.
  void Step(float dt = 1.f / 60.f) {
    Prepare(dt);
    h_.Step(dt);
  }
  // Frames until cond() holds or maxSeconds of frames pass; returns whether it held.
  bool RunUntil(const std::function<bool()>& cond, float maxSeconds, float dt = 1.f / 60.f);
  // Lets go of the mouse button (before clicking anything by hand).
  void Release() { drag_.LetGo(); }
  // Set false to leave upgrade choices open (to photograph them).
  bool answerChoices = true;
  // Set false to leave the ship where it is.
  bool steer = true;
  // Steers under the nearest cube above instead of away from danger (a run that ends in a loss,
  // whatever the level data).
  bool seek = false;

 private:
  // Scripts the input of the next frame.
  void Prepare(float dt);
  void Steer();
  void AnswerChoice();
  eng::Headless& h_;
  game::SceneView view_;
  DragPilot drag_;
  float choiceWait_ = 0;
};

}  // namespace app
