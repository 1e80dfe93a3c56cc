// A scripted player: start from the menu, drag back and forth, take the offered upgrades.
#include <gtest/gtest.h>

#include <cmath>

#include "core/score.h"
#include "enemies/enemy_controller.h"
#include "play_fixture.h"
#include "player/ship_movement.h"
#include "ui/grade_panel.h"
#include "ui/menu_ui_controller.h"
#include "weapons/bullet_controller.h"

using namespace game;

namespace {
class PlayThrough : public game::testing::PlayFixture {};
}  // namespace

TEST_F(PlayThrough, AScriptedDragMovesTheShipWhichFiresKillsCubesAndMeetsTheChoicePanel) {
  hl().Click(*Find<MenuUIController>()._startGameButton);
  // No step comes between the click and this check, so the click must have taken effect by the
  // time it returns.
  ASSERT_TRUE(GameStateController::IsGame());
  auto& ship = Find<ShipMovement>();
  float minX = 0, maxX = 0;
  int offers = 0;
  bool dragging = false;
  float t = 0;
  GameStateController::OnShowUpgradePanel.Subscribe([&] { ++offers; });
  // At most 1200 passes, about 20 seconds of play; passes spent on the panel count too.
  for (int frame = 0; frame < 60 * 20 && !GameStateController::Instance()->levelEnded(); ++frame) {
    GradePanel& panel = Find<GradePanel>();
    if (panel._upgradePanel->activeSelf()) {
      // The drag holds the same pointer the clicks need, so it is let go, and a frame run, before
      // the buttons are pressed.
      if (dragging) {
        hl().MouseUp();
        dragging = false;
      }
      hl().Step();
      hl().Click(*panel._gradeButtons[0]);
      hl().Click(*panel._continueButton);
      continue;
    }
    // Time stands still while the panel is up, so the sweep resumes where it paused, between x 240
    // and 840.
    t += 1.f / 60;
    float x = std::sin(t * 1.3f) * 300.f + 540.f;
    if (!dragging) {
      hl().MouseDown({540, 300});
      dragging = true;
    }
    hl().MouseMove({x, 300});
    hl().Step();
    minX = std::min(minX, ship.transform().position().x);
    maxX = std::max(maxX, ship.transform().position().x);
  }
  // Both extremes start at 0, so the ship must really travel past one world unit on each side.
  EXPECT_LT(minX, -1.f);
  EXPECT_GT(maxX, 1.f);
  EXPECT_GT(offers, 0);
  // Bullets took lifes off cubes.
  EXPECT_GT(Score::Instance()->GetScore(), 0);
}
