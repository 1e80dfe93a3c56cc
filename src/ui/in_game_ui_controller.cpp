#include "ui/in_game_ui_controller.h"

#include <algorithm>
#include <string>

#include "core/game_state_controller.h"
#include "enemies/enemy_controller.h"
#include "enemies/int_value_data_converter.h"
#include "persistence/save_manager.h"
#include "ui/boss_fight_animation.h"
#include "ui/fade_in.h"
#include "ui/grade_panel.h"
#include "ui/progress_bar.h"
#include "ui/quick_start.h"

namespace game {

void InGameUIController::Start() {
  GameStateController::OnShowUpgradePanel.Subscribe(*this, [this] { ShowUpgradePanel(); });
  GameStateController::OnKillPlayer.Subscribe(*this, [this] { KillPlayer(); });
  // Raised before the level flow hears of the kill, so the choice it opens can wait.
  EnemyController::OnBossDestroyed.Subscribe(*this, [this] { _sinceBossKill = 0; });
  auto toMenu = [this] { engine().LoadScene(engine().activeSceneName()); };
  if (auto* b = _mainMenuInLoseButton.get()) b->AddListener(toMenu);
  if (auto* b = _mainMenuInWinButton.get()) b->AddListener(toMenu);
  // The record says which level START plays: the same again after a loss, the next after a win.
  auto onward = [this] { QuickStart::Begin(engine(), *this); };
  if (auto* b = _playAgainButton.get()) b->AddListener(onward);
  if (auto* b = _nextLevelButton.get()) b->AddListener(onward);
  // The save manager pays the coins at the win after the panel is shown: fill them again then.
  GameStateController::OnLevelComplete.Subscribe(*this, [this] { FillEndTexts(_winTexts); });
  if (auto* p = _losePanel.get()) p->SetActive(false);
  if (auto* p = _winPanel.get()) p->SetActive(false);
  // No revive in this game.
  if (auto* b = _reviveButton.get()) b->gameObject().SetActive(false);
  if (auto* p = _newBestPanel.get()) p->SetActive(false);
  if (SaveManager* saves = SaveManager::Instance()) _storedBest = saves->GetSave().BestScore;
}

void InGameUIController::Update() { _sinceBossKill += eng::Time::unscaledDeltaTime(); }

namespace {
void Enter(eng::GameObject* panel, float wait) {
  if (!panel) return;
  panel->SetActive(true);
  if (auto* fade = panel->GetComponent<FadeIn>()) fade->Play(wait);
}
}  // namespace

bool InGameUIController::EndPanelShown() const {
  return (_winPanel && _winPanel->activeSelf()) || (_losePanel && _losePanel->activeSelf());
}

void InGameUIController::HideNewBest() {
  ++_newBestShows;
  if (auto* p = _newBestPanel.get()) p->SetActive(false);
}

void InGameUIController::UpdateLevelText(int level, int state) {
  if (auto* t = _levelText.get()) t->text = "Level " + std::to_string(level) + "-" + std::to_string(state);
}

void InGameUIController::UpdateScoreText(int score, bool isNewBest) {
  _score = score;
  if (auto* t = _scoreText.get()) t->text = IntValueDataConverter::GetShortedValue(score);
  // Only a best there was to beat is news; and never under an end panel.
  if (!isNewBest || _storedBest <= 0 || EndPanelShown()) return;
  eng::GameObject* panel = _newBestPanel.get();
  if (!panel) return;
  panel->SetActive(true);
  int show = ++_newBestShows;
  InvokeUnscaled(
      [this, show] {
        if (show != _newBestShows) return;
        if (auto* p = _newBestPanel.get()) p->SetActive(false);
      },
      kNewBestDuration);
}

std::string InGameUIController::Grouped(int value) {
  std::string digits = std::to_string(value);
  const size_t lead = digits[0] == '-' ? 1 : 0;
  for (size_t at = digits.size(); at > lead + 3; at -= 3) digits.insert(at - 3, ",");
  return digits;
}

void InGameUIController::FillEndTexts(const EndTexts& texts) const {
  const Save* save = nullptr;
  if (SaveManager* saves = SaveManager::Instance()) save = &saves->GetSave();
  if (auto* t = texts.score.get()) t->text = Grouped(_score);
  if (auto* t = texts.best.get()) {
    // Only a best there was to beat is news, as in play.
    const bool beaten = _storedBest > 0 && _score > _storedBest;
    t->text = beaten ? "NEW BEST! (was " + Grouped(_storedBest) + ")"
                     : "BEST " + Grouped(std::max(_storedBest, save ? save->BestScore : 0));
    t->color = beaten ? eng::Color::Hex(0xFFC83D) : eng::Color::Hex(0xFFFFFF).WithAlpha(t->color.a);
  }
  // The level's score is paid into the coins.
  if (auto* t = texts.earned.get()) t->text = "+" + Grouped(_score);
  if (auto* t = texts.held.get()) t->text = save ? "COINS NOW " + Grouped(save->Coins) : std::string();
}

void InGameUIController::ShowWinPanel() {
  HideNewBest();
  FillEndTexts(_winTexts);
  Enter(_winPanel.get(), _entranceWait);
}

void InGameUIController::ShowLosePanel() {
  HideNewBest();
  FillEndTexts(_loseTexts);
  Enter(_losePanel.get(), _entranceWait);
}

void InGameUIController::SetSliderValue(float value) {
  if (auto* p = _progressBar.get()) p->SetSliderValue(value);
}

void InGameUIController::ActiveBonusImage(int index, float position) {
  if (auto* p = _progressBar.get()) p->ActiveBonusImage(index, position);
}

void InGameUIController::CollectBonus(bool isKillBoss) {
  if (auto* p = _progressBar.get()) p->CollectBonus(isKillBoss);
}

void InGameUIController::OpenUpgradePanel(const std::vector<int>& indices) {
  GradePanel* panel = _gradePanel.get();
  if (!panel) return;
  panel->OpenUpgradePanel(indices);
  // After a boss kill the choice enters once the kill has been seen; at a bonus point at once.
  const float wait = _entranceWait - _sinceBossKill;
  if (wait > 0)
    if (auto* fade = panel->_upgradePanel ? panel->_upgradePanel->GetComponent<FadeIn>() : nullptr) fade->Play(wait);
}

void InGameUIController::ShowFightAnim() {
  if (auto* b = _bossFightAnimation.get()) b->StartFight();
}

void InGameUIController::CloseBossPanel() {
  if (auto* b = _bossFightAnimation.get()) b->ResetAnimator();
}

void InGameUIController::ShowUpgradePanel() {
  if (auto* p = _progressBar.get()) p->CollectBonus(false);
}

void InGameUIController::KillPlayer() { ShowLosePanel(); }

}  // namespace game
