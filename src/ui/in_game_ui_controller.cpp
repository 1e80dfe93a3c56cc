#include "ui/in_game_ui_controller.h"

#include <string>

#include "core/game_state_controller.h"
#include "enemies/enemy_controller.h"
#include "enemies/int_value_data_converter.h"
#include "persistence/save_manager.h"
#include "ui/boss_fight_animation.h"
#include "ui/fade_in.h"
#include "ui/grade_panel.h"
#include "ui/progress_bar.h"

namespace game {

void InGameUIController::Start() {
  GameStateController::OnShowUpgradePanel.Subscribe(*this, [this] { ShowUpgradePanel(); });
  GameStateController::OnKillPlayer.Subscribe(*this, [this] { KillPlayer(); });
  // Raised before the level flow hears of the kill, so the choice it opens can wait.
  EnemyController::OnBossDestroyed.Subscribe(*this, [this] { _sinceBossKill = 0; });
  auto toMenu = [this] { engine().LoadScene(engine().activeSceneName()); };
  if (auto* b = _mainMenuInLoseButton.get()) b->AddListener(toMenu);
  if (auto* b = _mainMenuInWinButton.get()) b->AddListener(toMenu);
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

void InGameUIController::FillEndTexts(const eng::Ref<eng::UIText>& score, const eng::Ref<eng::UIText>& coins) const {
  // The level's score is paid into the coins.
  // Appended rather than "..." + text: GCC 12 at -O2 warns falsely (restrict) on the latter.
  if (auto* t = score.get()) t->text = std::string("SCORE ").append(IntValueDataConverter::GetShortedValue(_score));
  if (auto* t = coins.get()) t->text = std::string("+").append(IntValueDataConverter::GetShortedValue(_score));
}

void InGameUIController::ShowWinPanel() {
  HideNewBest();
  FillEndTexts(_winScoreText, _winCoinsText);
  Enter(_winPanel.get(), _entranceWait);
}

void InGameUIController::ShowLosePanel() {
  HideNewBest();
  FillEndTexts(_loseScoreText, _loseCoinsText);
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
