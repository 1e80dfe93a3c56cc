/*
 * Reads and writes the settings through one table of fields, and puts them into effect. Each
 * setter changes the value in memory and calls Write, which applies it to the audio, stores it and
 * then raises OnChanged, so listeners find the new state already in force. Awake applies the
 * settings too, but raises nothing.
 */
#include "persistence/settings.h"

#include "platform/engine.h"
#include "platform/json.h"
#include "platform/log.h"

namespace game {

namespace {
// Ties a JSON key to the member it fills, so that writing and reading walk the same list.
struct Field {
  const char* name;
  bool Settings::* member;
  bool required;  // the first three were there from the start
};
// A row added later must not be required, or every older text would count as damaged and be set
// aside.
constexpr Field kFields[] = {{"Sound", &Settings::Sound, true},
                             {"Vibration", &Settings::Vibration, true},
                             {"HintShown", &Settings::HintShown, true},
                             {"Music", &Settings::Music, false},
                             {"ReducedMotion", &Settings::ReducedMotion, false}};
}  // namespace

std::string Settings::ToJsonText() const {
  eng::Json j = eng::Json::object();
  for (const Field& f : kFields) j[f.name] = this->*f.member;
  return eng::JsonText(j);
}

// A field that is absent or not a boolean keeps its default. The text {"Sound": 1} gives all
// defaults and the problems "Sound not true or false, Vibration missing, HintShown missing".
Settings Settings::FromJsonText(const std::string& text, std::string* problems) {
  Settings s;
  std::string what;
  auto note = [&](const std::string& p) { what += (what.empty() ? "" : ", ") + p; };
  eng::Json j = eng::ParseJsonOrDiscarded(text);
  if (j.is_discarded() || !j.is_object()) {
    note("not a JSON object");
  } else {
    for (const Field& f : kFields) {
      auto it = j.find(f.name);
      if (it == j.end()) {
        if (f.required) note(std::string(f.name) + " missing");
      } else if (!it->is_boolean()) {
        note(std::string(f.name) + " not true or false");
      } else {
        s.*f.member = it->get<bool>();
      }
    }
  }
  if (problems) *problems = what;
  return s;
}

void SettingsManager::Awake() {
  auto& store = engine().store();
  if (!store.HasKey(SettingsKey)) {
    eng::Log::Write("Settings: none stored yet; using the defaults");
  } else {
    std::string problems;
    _settings = Settings::FromJsonText(store.GetString(SettingsKey), &problems);
    if (!problems.empty()) {
      // Kept aside like a damaged record, so a hand edit is never lost to the defaults.
      std::string aside;
      if (store.KeepAside(SettingsKey, &aside)) {
        std::string file = store.AsideFile(aside);
        eng::Log::Warning("Settings: the stored value is damaged (" + problems + "); it is kept " +
                          (file.empty() ? "under \"" + aside + "\"" : "in the file " + file) +
                          " as a JSON string, and the defaults are used for what could not be read");
      } else {
        eng::Log::Failure("Settings: the stored value is damaged (" + problems + ") and could not be kept aside (" +
                          store.WriteProblem() + "); it stays as it is, and changes last for this session only");
      }
    }
  }
  // Runs in every case, so the audio follows the defaults when nothing was stored.
  Apply();
}

// The event is static and would outlive this manager, so its listeners are dropped here.
void SettingsManager::OnDestroy() { OnChanged.Clear(); }

void SettingsManager::SetSound(bool on) {
  _settings.Sound = on;
  Write();
}

void SettingsManager::SetVibration(bool on) {
  _settings.Vibration = on;
  Write();
}

void SettingsManager::SetMusic(bool on) {
  _settings.Music = on;
  Write();
}

void SettingsManager::SetReducedMotion(bool on) {
  _settings.ReducedMotion = on;
  Write();
}

// Only the first call writes and raises OnChanged; later ones return at once.
void SettingsManager::MarkHintShown() {
  if (_settings.HintShown) return;
  _settings.HintShown = true;
  Write();
}

void SettingsManager::Apply() {
  engine().audio().SetMuted(!_settings.Sound);
  {
    // Holds the audio device's guard until the closing brace. SetMuted takes the same guard
    // itself, so it must stay outside this block: a lock that cannot be taken twice would hang.
    eng::AudioService::Change c = engine().audio().Changing();
    engine().audio().mixer().musicMuted = !_settings.Music;
  }
}

void SettingsManager::Write() {
  Apply();
  // A failed write is only logged: the change is already applied, and the listeners are still
  // told.
  if (!engine().store().SetString(SettingsKey, _settings.ToJsonText()))
    eng::Log::Write("Settings: could not be written durably");
  OnChanged.Raise();
}

}  // namespace game
