#include "core/game_state_controller.h"

#include "core/score.h"
#include "core/trace.h"
#include "persistence/save_manager.h"
#include "startup/analytics.h"

namespace game {

void GameStateController::Start() {
  _isGame = false;
  _isShowUpgradePanel = false;
  _levelEnded = false;
  OnMenu.Raise();
}

void GameStateController::OnDestroy() {
  RemoveEvents();
  // No play goes on without the controller: a later engine must not find a stale flag.
  ResetStates();
}

void GameStateController::Report(LevelState state) {
  Analytics* analytics = Analytics::Instance();
  SaveManager* saves = SaveManager::Instance();
  if (analytics && saves) analytics->LevelEvent(saves->GetSave().Level, state);
}

void GameStateController::TraceEnd(const char* result) {
  if (!trace::Enabled()) return;
  SaveManager* saves = SaveManager::Instance();
  Score* score = Score::Instance();
  trace::Emit("end", {{"result", result},
                      {"level", saves ? saves->GetSave().Level : 0},
                      {"score", score ? score->GetScore() : 0}});
}

void GameStateController::ResetStates() {
  _isGame = false;
  _isShowUpgradePanel = false;
}

void GameStateController::StartGameButtonPress() {
  // An ended level stays ended: cards still on screen must not bring play back under the end panel.
  if (_levelEnded) return;
  Report(LevelState::start);
  ResetStates();
  _isGame = true;
  OnGameStarted.Raise();
}

void GameStateController::ShowUpgradePanel() {
  // A boss kill that wins the level must not open the cards over the win panel.
  if (_levelEnded) return;
  ResetStates();
  _isShowUpgradePanel = true;
  OnShowUpgradePanel.Raise();
}

void GameStateController::KillPlayer() {
  // One end per level: two cubes touching the ship in one step must not pay the score twice.
  // Nothing ends the level while the cards are open: the player cannot act then, yet the zoom
  // after a boss kill still lifts the ship into the cubes that stand still above it.
  if (!canEnd()) return;
  _levelEnded = true;
  TraceEnd("lose");
  Report(LevelState::fail);
  ResetStates();
  OnKillPlayer.Raise();
}

void GameStateController::Win() {
  if (!canEnd()) return;
  _levelEnded = true;
  TraceEnd("win");
  Report(LevelState::completeRound);
  ResetStates();
  OnLevelComplete.Raise();
}

void GameStateController::RemoveEvents() {
  OnMenu.Clear();
  OnGameStarted.Clear();
  OnShowUpgradePanel.Clear();
  OnKillPlayer.Clear();
  OnLevelComplete.Clear();
}

}  // namespace game
