#include "ui/settings_panel.h"

#include "persistence/settings.h"

namespace game {

namespace {
// A toggle shows its state in its words and its colour: accent when on.
void ShowToggle(const eng::Ref<eng::Button>& button, const eng::Ref<eng::UIText>& text, bool on) {
  if (text) {
    text->text = on ? "ON" : "OFF";
    text->color = on ? eng::Color::Hex(0x2A1A00) : eng::Color::Hex(0xFFFFFF);
    text->shadow = !on;
  }
  if (button)
    if (auto* img = button->GetComponent<eng::Image>()) img->sprite = on ? "button_accent" : "button";
}
}  // namespace

void SettingsPanel::Start() {
  if (_panel) _panel->SetActive(false);
  if (_openButton) _openButton->AddListener([this] { Open(); });
  if (_closeButton) _closeButton->AddListener([this] { Close(); });
  if (_soundButton)
    _soundButton->AddListener([this] {
      if (SettingsManager* s = SettingsManager::Instance()) s->SetSound(!s->Get().Sound);
      Refresh();
    });
  if (_vibrationButton)
    _vibrationButton->AddListener([this] {
      if (SettingsManager* s = SettingsManager::Instance()) {
        s->SetVibration(!s->Get().Vibration);
        // A taste of what was switched on.
        if (s->Get().Vibration) engine().haptics().Vibrate(40);
      }
      Refresh();
    });
}

void SettingsPanel::Open() {
  if (!_panel) return;
  _panel->SetActive(true);
  Refresh();
}

void SettingsPanel::Close() {
  if (_panel) _panel->SetActive(false);
}

void SettingsPanel::Refresh() {
  Settings s;
  if (SettingsManager* m = SettingsManager::Instance()) s = m->Get();
  ShowToggle(_soundButton, _soundText, s.Sound);
  ShowToggle(_vibrationButton, _vibrationText, s.Vibration);
  if (_vibrationRow) _vibrationRow->SetActive(engine().haptics().CanVibrate());
}

}  // namespace game
