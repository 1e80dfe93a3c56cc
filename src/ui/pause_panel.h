// Pause during play: the HUD's pause button, the P and Escape keys, or the window losing focus
// (the page hidden) stop the game's frames (the engine's pause: no time passes in the game, so
// a run that pauses is the same run as one that does not) and open a panel with resume, the
// sound settings and the main menu. It is not the upgrade choice's pause of the game state.
#pragma once

#include "platform/engine.h"
#include "platform/render.h"

namespace game {

class SettingsPanel;

class PausePanel : public eng::Component {
 public:
  // Scene-set.
  eng::Ref<eng::Button> _pauseButton;  // in the HUD; shown only while a level is played
  eng::Ref<SettingsPanel> _settings;   // the panel with the toggles: opened and shut by this
  eng::Ref<eng::Button> _resumeButton;
  eng::Ref<eng::Button> _mainMenuButton;

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void Pause();
  void Resume();
  bool paused() const;

 private:
  static bool ToggleKey();
  eng::Event<>::Token _whilePaused = 0;
};

}  // namespace game
