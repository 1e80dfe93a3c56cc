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
  Report(LevelState::start);
  ResetStates();
  _isGame = true;
  OnGameStarted.Raise();
}

void GameStateController::ShowUpgradePanel() {
  ResetStates();
  _isShowUpgradePanel = true;
  OnShowUpgradePanel.Raise();
}

void GameStateController::KillPlayer() {
  // One end per level: two cubes touching the ship in one step must not pay the score twice.
  if (_levelEnded) return;
  _levelEnded = true;
  TraceEnd("lose");
  Report(LevelState::fail);
  ResetStates();
  OnKillPlayer.Raise();
}

void GameStateController::Win() {
  if (_levelEnded) return;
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
