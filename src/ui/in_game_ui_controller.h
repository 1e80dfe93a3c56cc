// The in-game display the game logic talks to: level and stage, score, progress bar, boss
// banner, the end panels and the upgrade choice panel.
#pragma once

#include <string>
#include <vector>

#include "core/singleton.h"
#include "platform/engine.h"
#include "platform/render.h"

namespace game {

class ProgressBar;
class GradePanel;
class BossFightAnimation;

// The texts of an end panel.
struct EndTexts {
  eng::Ref<eng::UIText> score;   // exact
  eng::Ref<eng::UIText> best;    // the best, or the news that this level beat it
  eng::Ref<eng::UIText> earned;  // the coins the level paid
  eng::Ref<eng::UIText> held;    // the coins there are now
};

class InGameUIController : public Singleton<InGameUIController> {
 public:
  // How long the new-best panel stays up, unscaled seconds.
  static constexpr float kNewBestDuration = 2.f;

  // Scene-set.
  eng::Ref<eng::UIText> _levelText;
  eng::Ref<eng::UIText> _scoreText;
  eng::Ref<eng::GameObject> _newBestPanel;
  eng::Ref<eng::GameObject> _winPanel;
  eng::Ref<eng::GameObject> _losePanel;
  eng::Ref<eng::Button> _reviveButton;
  eng::Ref<eng::Button> _mainMenuInLoseButton;
  eng::Ref<eng::Button> _mainMenuInWinButton;
  eng::Ref<ProgressBar> _progressBar;
  eng::Ref<GradePanel> _gradePanel;
  eng::Ref<BossFightAnimation> _bossFightAnimation;
  EndTexts _winTexts, _loseTexts;
  // Beside MAIN MENU: the way MAIN MENU then START goes, in one press.
  eng::Ref<eng::Button> _playAgainButton;
  eng::Ref<eng::Button> _nextLevelButton;
  // Unscaled seconds the choice after a boss kill and the end panels wait before they enter.
  float _entranceWait = 1.f;

  void Start() override;
  void Update() override;

  void UpdateLevelText(int level, int state);
  void UpdateScoreText(int score, bool isNewBest);
  void ShowWinPanel();
  void ShowLosePanel();
  void SetSliderValue(float value);
  void ActiveBonusImage(int index, float position);
  void CollectBonus(bool isKillBoss);
  void OpenUpgradePanel(const std::vector<int>& indices);
  void ShowFightAnim();
  void CloseBossPanel();

 private:
  void ShowUpgradePanel();
  void KillPlayer();

  void FillEndTexts(const EndTexts& texts) const;
  bool EndPanelShown() const;
  void HideNewBest();

  // A number in full with its thousands marked: 12,345.
  static std::string Grouped(int value);

  int _score = 0;
  int _storedBest = 0;  // the record's best when the level began: "NEW BEST!" needs one above 0
  int _newBestShows = 0;  // so that an earlier show's timer does not hide a later one early
  float _sinceBossKill = 1e9f;  // unscaled seconds
};

}  // namespace game
