/*
 * Switches canvases by closing them all and then enabling one, driven by two game-state events.
 * The Canvases values serve as positions in _canvases, so the scene's list must keep that order.
 */
#include "ui/canvases_controller.h"

#include "core/game_state_controller.h"

namespace game {

void CanvasesController::Awake() {
  GameStateController::OnMenu.Subscribe(*this, [this] { MenuCanvasOpen(); });
  GameStateController::OnGameStarted.Subscribe(*this, [this] { InGameCanvasOpen(); });
}

void CanvasesController::SetEnableCanvas(int index) {
  CloseCanvases();
  // Closing has already happened here, so an index outside the list leaves no canvas enabled.
  if (index < 0 || static_cast<size_t>(index) >= _canvases.size()) return;
  if (auto* c = _canvases[static_cast<size_t>(index)].get()) c->SetEnabled(true);
}

void CanvasesController::MenuCanvasOpen() { SetEnableCanvas(static_cast<int>(Canvases::Menu)); }

void CanvasesController::InGameCanvasOpen() { SetEnableCanvas(static_cast<int>(Canvases::InGame)); }

void CanvasesController::CloseCanvases() {
  for (auto& c : _canvases)
    if (auto* canvas = c.get()) canvas->SetEnabled(false);
}

}  // namespace game
