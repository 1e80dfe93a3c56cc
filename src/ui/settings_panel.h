// The settings panel over the menu, opened by the menu's settings button: sound on or off,
// vibration on or off (only where the device can vibrate), and close.
#pragma once

#include "platform/platform.h"

namespace game {

class SettingsPanel : public eng::Component {
 public:
  // Scene-set.
  eng::Ref<eng::Button> _openButton;  // the menu's settings button
  eng::Ref<eng::GameObject> _panel;
  eng::Ref<eng::Button> _soundButton;
  eng::Ref<eng::UIText> _soundText;
  eng::Ref<eng::GameObject> _vibrationRow;
  eng::Ref<eng::Button> _vibrationButton;
  eng::Ref<eng::UIText> _vibrationText;
  eng::Ref<eng::Button> _closeButton;

  void Start() override;
  void Open();
  void Close();
  bool isOpen() const { return _panel && _panel->activeSelf(); }

 private:
  void Refresh();
};

}  // namespace game
