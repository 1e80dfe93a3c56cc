#include "persistence/save_manager.h"

#include <limits>

#include "core/game_state_controller.h"
#include "core/saturate.h"
#include "core/score.h"
#include "core/trace.h"
#include "platform/log.h"

namespace game {

void SaveManager::Awake() {
  if (engine().store().HasKey(SaveKey))
    Load();
  else
    InitDefaultPrefs();
  _startedToken = GameStateController::OnGameStarted.Subscribe([this] { Save(); });
  _completeToken = GameStateController::OnLevelComplete.Subscribe([this] { LevelComplete(); });
  _killToken = GameStateController::OnKillPlayer.Subscribe([this] { Kill(); });
}

// The game state empties its events when it goes; this covers a manager that goes alone.
void SaveManager::OnDestroy() {
  GameStateController::OnGameStarted.Unsubscribe(_startedToken);
  GameStateController::OnLevelComplete.Unsubscribe(_completeToken);
  GameStateController::OnKillPlayer.Unsubscribe(_killToken);
}

void SaveManager::Load() {
  auto& store = engine().store();
  std::string text = store.GetString(SaveKey);
  auto read = ::game::Save::FromJsonText(text);
  _save = read.record;
  if (read.problems.empty()) return;
  std::string what;
  for (auto& p : read.problems) what += (what.empty() ? "" : ", ") + p;
  store.SetString(DamagedKey, text);
  eng::Log::Write("SaveManager: the stored record could not be read (" + what + "); the text is kept under \"" +
                  DamagedKey + "\" and unreadable fields start anew");
  Save();
}

void SaveManager::InitDefaultPrefs() {
  _save = ::game::Save(1, 1, 0, 0, 1);
  Save();
}

void SaveManager::Save() {
  std::string text = _save.ToJsonText();
  if (!engine().store().SetString(SaveKey, text))
    eng::Log::Write("SaveManager: the record could not be written durably");
  trace::Emit("save", {{"json", text}});
}

void SaveManager::CreditScore() {
  int score = 0;
  if (Score* s = Score::Instance()) score = s->GetScore();
  _save.Coins = SaturatingAdd(_save.Coins, score);
  if (score > _save.BestScore) _save.BestScore = score;
}

void SaveManager::LevelComplete() {
  _save.Level = SaturatingAdd(_save.Level, 1);
  CreditScore();
  Save();
}

void SaveManager::Kill() {
  CreditScore();
  Save();
}

}  // namespace game
