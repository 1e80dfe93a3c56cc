/*
 * Shows the settings as switches and writes presses back through the settings manager. A press
 * goes to Flip, which stores the opposite of the stored value and calls Refresh; Refresh draws the
 * switches from the manager again, so the screen follows what is stored and not the press itself.
 */
#include "ui/settings_panel.h"

#include "persistence/settings.h"

namespace game {

namespace {
bool Value(const Settings& s, SettingsPanel::Setting which) {
  switch (which) {
    case SettingsPanel::Setting::Sound: return s.Sound;
    case SettingsPanel::Setting::Music: return s.Music;
    case SettingsPanel::Setting::Vibration: return s.Vibration;
    case SettingsPanel::Setting::ReducedMotion: return s.ReducedMotion;
  }
  return false;
}

// The switch's knob sits right when on, left when off; the word takes the other half, dark on
// the accent track or white on the dark one (both well over 4.5:1).
void ShowToggle(const SettingsPanel::Toggle& t, bool on) {
  if (t.button)
    if (auto* img = t.button->GetComponent<eng::Image>()) img->sprite = on ? "switch_on" : "switch_off";
  eng::UIText* text = t.text.get();
  if (!text) return;
  text->text = on ? "ON" : "OFF";
  text->color = (on ? eng::Color::Hex(0x2A1A00) : eng::Color::Hex(0xFFFFFF)).WithAlpha(text->color.a);
  text->shadow = !on;
  if (auto* rt = text->GetComponent<eng::RectTransform>(); rt && t.button)
    if (auto* b = t.button->GetComponent<eng::RectTransform>()) {
      // The knob is taken as a square as wide as the switch is high, and the word gets the rest,
      // shifted half a knob to the free side. On a switch of 100 by 40 the word is 60 wide, at x =
      // -20 when on and 20 when off.
      const float w = b->sizeDelta.x, h = b->sizeDelta.y;
      rt->sizeDelta = {w - h, h};
      rt->anchoredPosition = {(on ? -0.5f : 0.5f) * h, 0};
    }
}
}  // namespace

void SettingsPanel::Start() {
  if (_panel) _panel->SetActive(false);
  if (_openButton) _openButton->AddListener([this] { Open(); });
  if (_closeButton) _closeButton->AddListener([this] { Close(); });
  for (const Toggle& t : _toggles)
    if (t.button) {
      const Setting which = t.setting;
      t.button->AddListener([this, which] { Flip(which); });
    }
}

const SettingsPanel::Toggle* SettingsPanel::Find(Setting s) const {
  for (const Toggle& t : _toggles)
    if (t.setting == s) return &t;
  return nullptr;
}

void SettingsPanel::Flip(Setting which) {
  SettingsManager* m = SettingsManager::Instance();
  if (m) {
    const bool on = !Value(m->Get(), which);
    switch (which) {
      case Setting::Sound: m->SetSound(on); break;
      case Setting::Music: m->SetMusic(on); break;
      case Setting::Vibration:
        m->SetVibration(on);
        if (on) engine().haptics().Vibrate(40);  // a taste of what was switched on
        break;
      case Setting::ReducedMotion: m->SetReducedMotion(on); break;
    }
  }
  Refresh();
}

void SettingsPanel::Open() {
  if (!_panel) return;
  _panel->SetActive(true);
  for (auto& o : _hideWhileOpen)
    if (o) o->SetActive(false);
  Refresh();
}

void SettingsPanel::Close() {
  // PausePanel's Resume calls this whatever the panel's state; without the check, closing a shut
  // panel would still activate the _hideWhileOpen objects.
  if (!isOpen()) return;
  _panel->SetActive(false);
  for (auto& o : _hideWhileOpen)
    if (o) o->SetActive(true);
}

void SettingsPanel::Refresh() {
  // With no manager the switches show the default values of Settings.
  Settings s;
  if (SettingsManager* m = SettingsManager::Instance()) s = m->Get();
  // Counts only the rows offered, so a left-out vibration row takes no space. With _above 100,
  // _rowHeight 80 and _below 40, the first two rows sit at y = -140 and -220, and three rows make
  // the card 100 + 240 + 40 = 380 high.
  int shown = 0;
  for (const Toggle& t : _toggles) {
    const bool offered = t.setting != Setting::Vibration || engine().haptics().CanVibrate();
    if (auto* row = t.row.get()) {
      row->SetActive(offered);
      if (auto* rt = row->GetComponent<eng::RectTransform>(); rt && offered)
        rt->anchoredPosition = {0, -(_above + (static_cast<float>(shown) + 0.5f) * _rowHeight)};
    }
    if (!offered) continue;
    ++shown;
    ShowToggle(t, Value(s, t.setting));
  }
  if (auto* card = _card.get()) card->sizeDelta.y = _above + static_cast<float>(shown) * _rowHeight + _below;
}

}  // namespace game
