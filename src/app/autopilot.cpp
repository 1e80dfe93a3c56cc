/*
 * Turns what the scene shows into mouse input, one frame at a time. During play a prepared frame
 * picks a column and drags the ship toward it. Out of play the button is let go and an open
 * upgrade choice is answered after a pause. RunUntil passes the same preparation to the headless
 * engine as a callback.
 */
#include "app/autopilot.h"

#include <cmath>
#include <limits>

#include "platform/engine.h"
#include "platform/render.h"

namespace app {

void Autopilot::Prepare(float dt) {
  if (game::InPlay()) {
    choiceWait_ = 0;
    if (steer) Steer();
  } else {
    drag_.LetGo();
    if (answerChoices && game::UpgradeChoiceOpen()) {
      choiceWait_ += dt;
      // The wait restarts after each answer, so picking a card and then proceeding take two waits,
      // each about 30 frames at 1/60 s.
      if (choiceWait_ > 0.5f) {
        AnswerChoice();
        choiceWait_ = 0;
      }
    }
  }
}

bool Autopilot::RunUntil(const std::function<bool()>& cond, float maxSeconds, float dt) {
  return h_.RunUntil(cond, maxSeconds, dt, [this](float frame) { Prepare(frame); });
}

void Autopilot::AnswerChoice() {
  view_.Search();
  auto choice = view_.Choice();
  if (!choice) return;
  if (choice->picked < 0) {
    if (!choice->cards.empty() && choice->cards[0]) h_.Click(*choice->cards[0]);
  } else if (choice->proceed) {
    h_.Click(*choice->proceed);
  }
}

void Autopilot::Steer() {
  const eng::Transform* ship = view_.Ship();
  eng::Camera* cam = eng::Camera::main();
  if (!ship || !cam) return;
  const eng::Vec3 sp = ship->position();
  const std::vector<game::CubeSight> cubes = view_.Cubes();
  const float halfW = cam->halfWidth();
  const float camX = cam->transform().position().x;
  // Danger of a column: cubes above it, nearer ones count more.
  auto danger = [&](float x) {
    float d = 0;
    for (const game::CubeSight& c : cubes) {
      eng::Vec3 p = c.position;
      float dy = p.y - sp.y;
      if (dy < -0.6f || dy > 9.f) continue;
      // A cube of width 1 threatens columns within 1.05 of its centre; 2 units up it adds 0.5, and
      // at 0.25 or lower it adds the cap of 4.
      float half = 0.5f * c.width + 0.55f;
      if (std::fabs(p.x - x) < half) d += 1.f / std::max(dy, 0.25f);
    }
    return d;
  };
  float best = sp.x, bestScore = std::numeric_limits<float>::max();
  if (seek) {
    // The cube with the most lifes among the nearest few rows: the ship's fire cannot clear it.
    for (const game::CubeSight& c : cubes) {
      float dy = c.position.y - sp.y;
      if (dy < 0.6f || dy > 9.f || c.lifes <= 0) continue;
      // A lower score wins: 20 lifes at height 5 score 1, beating 3 lifes at height 2 with 1.4.
      float s = dy - 0.2f * static_cast<float>(c.lifes);
      if (s < bestScore) bestScore = s, best = c.position.x;
    }
    drag_.Toward(best, *ship);
    return;
  }
  for (float x = camX - halfW + 0.7f; x <= camX + halfW - 0.7f; x += 0.25f) {
    // The small travel cost settles ties between equally dangerous columns in favour of the
    // nearest.
    float s = danger(x) + 0.03f * std::fabs(x - sp.x);
    if (s < bestScore) bestScore = s, best = x;
  }
  drag_.Toward(best, *ship);
}

}  // namespace app
