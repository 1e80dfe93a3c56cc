// The in-game display the game logic talks to: level and stage, score, progress bar, boss
// banner, the end panels and the upgrade choice panel.
#pragma once

#include <vector>

#include "core/singleton.h"
#include "platform/platform.h"

namespace game {

class ProgressBar;
class GradePanel;
class BossFightAnimation;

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
  // The end panels' score and the coins it earned.
  eng::Ref<eng::UIText> _winScoreText;
  eng::Ref<eng::UIText> _winCoinsText;
  eng::Ref<eng::UIText> _loseScoreText;
  eng::Ref<eng::UIText> _loseCoinsText;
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

  void FillEndTexts(const eng::Ref<eng::UIText>& score, const eng::Ref<eng::UIText>& coins) const;
  bool EndPanelShown() const;
  void HideNewBest();

  int _score = 0;
  int _storedBest = 0;  // the record's best when the level began: "NEW BEST!" needs one above 0
  int _newBestShows = 0;  // so that an earlier show's timer does not hide a later one early
  float _sinceBossKill = 1e9f;  // unscaled seconds
};

}  // namespace game
