/*
 * Keeps the progress record in memory and mirrors it to the engine's store. Awake loads or creates
 * the record, then subscribes to the game state: a start saves the record as it stands, while a
 * completed level or a death credits the score first. Changes made through the setters reach the
 * store only with the next Save().
 */
#include "persistence/save_manager.h"

#include <limits>

#include "core/game_state_controller.h"
#include "core/saturate.h"
#include "core/score.h"
#include "core/trace.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace game {

void SaveManager::Awake() {
  if (engine().store().HasKey(SaveKey))
    Load();
  else
    InitDefaultPrefs();
  // Subscribed once the record is in place, so no handler can write an unloaded one over the
  // stored text.
  _startedToken = GameStateController::OnGameStarted.Subscribe(*this, [this] { Save(); });
  _completeToken = GameStateController::OnLevelComplete.Subscribe(*this, [this] { LevelComplete(); });
  _killToken = GameStateController::OnKillPlayer.Subscribe(*this, [this] { Kill(); });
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
  // Taken even when there were problems: the good fields are kept and the others hold new-record
  // values.
  _save = read.record;
  if (read.problems.empty()) return;
  std::string what;
  for (auto& p : read.problems) what += (what.empty() ? "" : ", ") + p;
  std::string aside;
  // The damaged text must be set aside before the Save() at the end writes over it; if that fails,
  // this returns without saving.
  if (!store.KeepAside(SaveKey, &aside)) {
    // The stored text stays the only copy: it is not written over while this store lives.
    eng::Log::Failure("SaveManager: the stored record could not be read (" + what + ") nor kept aside under \"" + aside +
                      "\" (" + store.WriteProblem() + "); it stays as it is under \"" + SaveKey +
                      "\", and progress is kept in memory only");
    return;
  }
  std::string file = store.AsideFile(aside);
  std::string where = file.empty() ? "under \"" + aside + "\"" : "in the file " + file;
  eng::Log::Warning("SaveManager: the stored record could not be read (" + what + "); the text is kept " + where +
                    " as a JSON string, and unreadable fields start anew");
  // Once this write succeeds, the next load finds a sound record and sets nothing aside.
  Save();
}

void SaveManager::InitDefaultPrefs() {
  _save = ::game::Save(1, 1, 0, 0, 1);
  Save();
}

void SaveManager::Save() {
  auto& store = engine().store();
  std::string text = _save.ToJsonText();
  bool ok = store.SetString(SaveKey, text);
  if (ok) {
    trace::Emit("save", {{"json", text}, {"ok", true}});
    return;
  }
  std::string why = store.WriteProblem();
  if (why.empty()) why = "the store refused it";
  // The record stays in memory; every later save tries again.
  eng::Log::Failure("SaveManager: progress could not be saved (" + why + ")");
  trace::Emit("save", {{"json", text}, {"ok", false}, {"reason", why}});
}

std::string SaveManager::SaveProblem() {
  if (!eng::Engine::HasCurrent()) return "";
  return eng::Engine::Current().store().WriteProblem();
}

std::string SaveManager::StoreNotice() {
  if (!eng::Engine::HasCurrent()) return "";
  return eng::Engine::Current().store().Notice();
}

// Adds the score to the coins on every call, so it must run once per ended level. With 40 coins, a
// best of 100 and a score of 70, the coins become 110 and the best stays 100. Without a Score
// object the score counts as 0.
void SaveManager::CreditScore() {
  int score = 0;
  if (Score* s = Score::Instance()) score = s->GetScore();
  _save.Coins = SaturatingAdd(_save.Coins, score);
  if (score > _save.BestScore) _save.BestScore = score;
}

// Level, coins and best score all change before the single Save(), so the new level is not stored
// without its coins.
void SaveManager::LevelComplete() {
  _save.Level = SaturatingAdd(_save.Level, 1);
  CreditScore();
  Save();
}

// A death still earns the coins and may set a best score; only the level stays.
void SaveManager::Kill() {
  CreditScore();
  Save();
}

}  // namespace game
