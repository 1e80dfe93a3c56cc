// The two canvases (in-game display with the choice panel; main menu), and the upgrade
// components with the developer aids.
#pragma once

#include "platform/engine.h"
#include "platform/render.h"

namespace game {

struct GameData;

// In-game canvas and the choice panel. Builds the progress bar, which must exist before the
// level flow is created.
void BuildInGameUi(eng::Engine& engine, const GameData& data);
// MainGrades first, then the menu canvas (the menu reads the levels MainGrades loads).
void BuildMenuUi(eng::Engine& engine, const GameData& data);
// GradesInGame, CanvasesController, and with engine.debug the Test panel and the FPS display.
void BuildUpgradeObjects(eng::Engine& engine, const GameData& data);

}  // namespace game
