#include "persistence/settings.h"

#include "platform/engine.h"
#include "platform/json.h"
#include "platform/log.h"

namespace game {

namespace {
constexpr const char* kFields[] = {"Sound", "Vibration", "HintShown"};
}

std::string Settings::ToJsonText() const {
  eng::Json j = eng::Json::object();
  j["Sound"] = Sound;
  j["Vibration"] = Vibration;
  j["HintShown"] = HintShown;
  return j.dump();
}

Settings Settings::FromJsonText(const std::string& text, std::string* problems) {
  Settings s;
  std::string what;
  auto note = [&](const std::string& p) { what += (what.empty() ? "" : ", ") + p; };
  eng::Json j = eng::Json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    note("not a JSON object");
  } else {
    bool* slots[] = {&s.Sound, &s.Vibration, &s.HintShown};
    for (int i = 0; i < 3; ++i) {
      auto it = j.find(kFields[i]);
      if (it == j.end())
        note(std::string(kFields[i]) + " missing");
      else if (!it->is_boolean())
        note(std::string(kFields[i]) + " not true or false");
      else
        *slots[i] = it->get<bool>();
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
  Apply();
}

void SettingsManager::OnDestroy() { OnChanged.Clear(); }

void SettingsManager::SetSound(bool on) {
  _settings.Sound = on;
  Write();
}

void SettingsManager::SetVibration(bool on) {
  _settings.Vibration = on;
  Write();
}

void SettingsManager::MarkHintShown() {
  if (_settings.HintShown) return;
  _settings.HintShown = true;
  Write();
}

void SettingsManager::Apply() { engine().audio().SetMuted(!_settings.Sound); }

void SettingsManager::Write() {
  Apply();
  if (!engine().store().SetString(SettingsKey, _settings.ToJsonText()))
    eng::Log::Write("Settings: could not be written durably");
  OnChanged.Raise();
}

}  // namespace game
