#include "app/autopilot.h"

#include <cmath>
#include <limits>

#include "core/game_state_controller.h"
#include "enemies/cube.h"
#include "player/ship_movement.h"
#include "platform/platform.h"
#include "ui/grade_panel.h"
#include "ui/in_game_ui_controller.h"

namespace app {

void Autopilot::Prepare(float dt) {
  if (game::GameStateController::IsGame()) {
    choiceWait_ = 0;
    if (steer) Steer();
  } else {
    drag_.LetGo();
    if (answerChoices && game::GameStateController::IsShowUpgradePanel()) {
      choiceWait_ += dt;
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
  auto* ui = h_.engine().FindObjectOfType<game::InGameUIController>();
  game::GradePanel* panel = ui ? ui->_gradePanel.get() : nullptr;
  if (!panel) return;
  if (panel->currentUpgradeIndex() < 0) {
    if (!panel->_gradeButtons.empty() && panel->_gradeButtons[0]) h_.Click(*panel->_gradeButtons[0]);
  } else if (auto* cont = panel->_continueButton.get()) {
    h_.Click(*cont);
  }
}

void Autopilot::Steer() {
  eng::Engine& e = h_.engine();
  auto* ship = e.FindObjectOfType<game::ShipMovement>();
  eng::Camera* cam = eng::Camera::main();
  if (!ship || !cam) return;
  const eng::Vec3 sp = ship->transform().position();
  const float halfW = cam->halfWidth();
  const float camX = cam->transform().position().x;
  // Danger of a column: cubes above it, nearer ones count more.
  auto danger = [&](float x) {
    float d = 0;
    for (game::Cube* c : e.FindObjectsOfType<game::Cube>()) {
      eng::Vec3 p = c->transform().position();
      float dy = p.y - sp.y;
      if (dy < -0.6f || dy > 9.f) continue;
      float half = 0.5f * std::fabs(c->transform().lossyScale().x) + 0.55f;
      if (std::fabs(p.x - x) < half) d += 1.f / std::max(dy, 0.25f);
    }
    return d;
  };
  float best = sp.x, bestScore = std::numeric_limits<float>::max();
  for (float x = camX - halfW + 0.7f; x <= camX + halfW - 0.7f; x += 0.25f) {
    float s = danger(x) + 0.03f * std::fabs(x - sp.x);
    if (s < bestScore) bestScore = s, best = x;
  }
  drag_.Toward(best, ship->transform());
}

}  // namespace app
