// A panel of switches over the menu (opened by its settings button) or over play (opened by the
// pause panel): sound, music, vibration (only where the device can vibrate) and reduced motion,
// each a row of a label and a switch that shows its state by its shape and its word, not by
// colour alone. The rows shown are stacked with no gap and the card is sized to them.
#pragma once

#include <vector>

#include "platform/engine.h"
#include "platform/render.h"

namespace game {

class SettingsPanel : public eng::Component {
 public:
  enum class Setting { Sound, Music, Vibration, ReducedMotion };
  struct Toggle {
    Setting setting = Setting::Sound;
    eng::Ref<eng::GameObject> row;  // anchored at the card's top; placed by the panel
    eng::Ref<eng::Button> button;   // its image is the switch
    eng::Ref<eng::UIText> text;     // ON or OFF, in the half the knob leaves free
  };

  // Scene-set.
  eng::Ref<eng::Button> _openButton;  // the menu's settings button; none over play
  eng::Ref<eng::GameObject> _panel;
  eng::Ref<eng::RectTransform> _card;
  std::vector<Toggle> _toggles;  // top to bottom
  eng::Ref<eng::Button> _closeButton;
  // Hidden while the panel is open, so no edge of them shows round the card.
  std::vector<eng::Ref<eng::GameObject>> _hideWhileOpen;
  // The card's height: room above the rows, each row, room below them (canvas units).
  float _above = 0, _rowHeight = 0, _below = 0;

  void Start() override;
  void Open();
  void Close();
  bool isOpen() const { return _panel && _panel->activeSelf(); }
  // The row of one setting, or null when the panel has none.
  const Toggle* Find(Setting s) const;

 private:
  void Flip(Setting s);
  void Refresh();
};

}  // namespace game
