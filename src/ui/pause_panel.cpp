/*
 * Turns the pause button, the keys and lost focus into the engine's paused flag, and keeps the
 * music gain and the settings panel in step with it. Update handles the way into a pause; the way
 * out by key runs from the engine's whilePaused event, which Start subscribes to and OnDestroy
 * gives up.
 */
#include "ui/pause_panel.h"

#include "core/game_state_controller.h"
#include "ui/settings_panel.h"

namespace game {

bool PausePanel::ToggleKey() { return eng::Input::GetKeyDown("p") || eng::Input::GetKeyDown("escape"); }

void PausePanel::Start() {
  if (_pauseButton) _pauseButton->AddListener([this] { Pause(); });
  if (_resumeButton) _resumeButton->AddListener([this] { Resume(); });
  // The engine's load ends its pause.
  if (_mainMenuButton) _mainMenuButton->AddListener([this] { engine().LoadScene(engine().activeSceneName()); });
  _whilePaused = engine().whilePaused.Subscribe(*this, [this] {
    if (ToggleKey()) Resume();
  });
}

namespace {
constexpr float kPausedMusic = 0.3f;  // about -10 dB: the loop goes on, quietly, under the panel

void DuckMusic(eng::AudioService& audio, float gain) {
  eng::AudioService::Change c = audio.Changing();
  audio.mixer().musicDuck = gain;
}
}  // namespace

// The paused flag and the music gain belong to the engine, not to this scene, so they are put back
// here when the panel goes while still paused.
void PausePanel::OnDestroy() {
  engine().whilePaused.Unsubscribe(_whilePaused);
  if (engine().paused) engine().paused = false;
  DuckMusic(engine().audio(), 1);
}

void PausePanel::Update() {
  const bool playing = GameStateController::IsGame();
  if (auto* b = _pauseButton.get()) b->gameObject().SetActive(playing);
  if (playing && (ToggleKey() || engine().input().focusLost)) Pause();
}

void PausePanel::Pause() {
  if (!GameStateController::IsGame() || paused()) return;
  engine().paused = true;
  DuckMusic(engine().audio(), kPausedMusic);
  if (auto* s = _settings.get()) s->Open();
}

void PausePanel::Resume() {
  if (auto* s = _settings.get()) s->Close();
  engine().paused = false;
  DuckMusic(engine().audio(), 1);
}

bool PausePanel::paused() const { return engine().paused; }

}  // namespace game
