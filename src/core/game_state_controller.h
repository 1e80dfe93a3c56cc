// The game state: whether a level is being played, whether the upgrade choice is open, and the
// events that announce each change. The flags are static so they outlive a scene reload; the
// events are emptied when the controller goes with its scene.
#pragma once

#include <functional>

#include "core/level_state.h"
#include "core/singleton.h"
#include "platform/event.h"

namespace game {

class GameStateController : public Singleton<GameStateController> {
 public:
  using OnSetGameState = std::function<void()>;

  static bool IsGame() { return _isGame; }
  static bool IsShowUpgradePanel() { return _isShowUpgradePanel; }

  static inline eng::Event<> OnMenu;
  static inline eng::Event<> OnGameStarted;
  static inline eng::Event<> OnShowUpgradePanel;
  static inline eng::Event<> OnKillPlayer;
  static inline eng::Event<> OnLevelComplete;

  void Start() override;
  void OnDestroy() override;

  void StartGameButtonPress();
  void ShowUpgradePanel();
  void KillPlayer();
  void Win();

  // True once this level has been won or lost; a further end does nothing.
  bool levelEnded() const { return _levelEnded; }
  // Whether a win or a loss would be taken now: not twice, and not while the cards are open.
  bool canEnd() const { return !_levelEnded && !_isShowUpgradePanel; }

 private:
  void ResetStates();
  void RemoveEvents();
  void Report(LevelState state);
  void TraceEnd(const char* result);

  static inline bool _isGame = false;
  static inline bool _isShowUpgradePanel = false;
  bool _levelEnded = false;
};

}  // namespace game
