/*
 * Finds the GradesInGame in Awake and ties each button to one of its methods, so a press goes
 * through the same code as an upgrade made in play.
 */
#include "ui/test.h"

#include "upgrades/grades_in_game.h"

namespace game {

void Test::Awake() { _grades = engine().FindObjectOfType<GradesInGame>(); }

void Test::Start() {
  // Skips a button that is not set; a press does nothing when there is no GradesInGame.
  auto wire = [this](const eng::Ref<eng::Button>& button, void (GradesInGame::*action)()) {
    if (auto* b = button.get())
      b->AddListener([this, action] {
        if (auto* g = _grades.get()) (g->*action)();
      });
  };
  wire(_gradeFront, &GradesInGame::UpgradeFrontBulled);
  wire(_gradeSide, &GradesInGame::UpgradeSideBulled);
  wire(_gradeSpawnRate, &GradesInGame::UpgradeSpeedBulled);
  wire(_gradeDamage, &GradesInGame::UpgradeDamageBulled);
  wire(_gradeBounce, &GradesInGame::UseBounces);
  wire(_gradeReset, &GradesInGame::ResetGrades);
}

}  // namespace game
