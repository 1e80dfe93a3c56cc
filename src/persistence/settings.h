// The player's settings, kept apart from the progress record under their own store key:
// sound, music, vibration and reduced motion on or off, and whether the steering hint has been
// shown. Read when the game scene is made, written at every change. A missing or damaged value
// means the defaults (with a line in the log); the progress record is never touched. Music and
// ReducedMotion came later: a record without them is not damaged.
#pragma once

#include <string>

#include "core/singleton.h"
#include "platform/event.h"

namespace game {

struct Settings {
  bool Sound = true;
  bool Vibration = true;
  bool HintShown = false;
  bool Music = true;
  bool ReducedMotion = false;  // no shake, no flashes

  std::string ToJsonText() const;
  // Reads what is good and takes the default for the rest; `problems` says what was not.
  static Settings FromJsonText(const std::string& text, std::string* problems = nullptr);
};

class SettingsManager : public Singleton<SettingsManager> {
 public:
  static constexpr const char* SettingsKey = "Settings";
  // Raised after every change.
  static inline eng::Event<> OnChanged;

  void Awake() override;
  void OnDestroy() override;

  const Settings& Get() const { return _settings; }
  void SetSound(bool on);
  void SetVibration(bool on);
  void SetMusic(bool on);
  void SetReducedMotion(bool on);
  void MarkHintShown();

 private:
  void Apply();
  void Write();
  Settings _settings;
};

}  // namespace game
