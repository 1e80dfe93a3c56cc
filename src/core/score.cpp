/*
 * Adds points, then tells the display and an optional listener, once at the start too.
 */
#include "core/score.h"

#include "core/saturate.h"
#include "persistence/save_manager.h"
#include "ui/in_game_ui_controller.h"

namespace game {

void Score::Start() {
  if (SaveManager* saves = SaveManager::Instance()) _bestScore = saves->GetSave().BestScore;
  AddScore(0);
}

void Score::AddScore(int value) {
  _currentScore = SaturatingAdd(_currentScore, value);
  bool isNewBest = false;
  // With a best of 100, going from 90 to 110 flags a new best; later additions do not flag it
  // again.
  if (_currentScore > _bestScore && !_isShowPanel) {
    _isShowPanel = true;
    isNewBest = true;
  }
  if (InGameUIController* hud = InGameUIController::Instance()) hud->UpdateScoreText(_currentScore, isNewBest);
  if (onShown) onShown(_currentScore, isNewBest);
}

}  // namespace game
