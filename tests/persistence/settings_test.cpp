// The player's settings: kept under their own key, read at start, written at each change, the
// panel that changes them, and the first-time steering hint they remember.
#include <gtest/gtest.h>

#include "platform/json.h"

#include "../player/play_fixture.h"
#include "persistence/save.h"
#include "persistence/settings.h"
#include "player/swipe_detection.h"
#include "ui/drag_hint.h"
#include "ui/menu_ui_controller.h"
#include "ui/settings_panel.h"

using namespace game;

namespace {

// Boots the game on a store owned by the fixture, so a test can prepare stored values, start the
// game and start it again on what the first run left behind.
class SettingsTest : public game::testing::PlayFixture {
 protected:
  // Empty so that nothing boots before the test body. Each test sets up the store or the mobile
  // flag first and then calls Restart itself.
  void SetUp() override {}
  // Lets go of the previous run before booting the next. The store is not cleared here, so the new
  // run reads what the old one wrote.
  void Restart() {
    h.reset();
    rt.reset();
    Boot({}, &store);
  }
  const Settings& Now() { return SettingsManager::Instance()->Get(); }
  // The menu's panel (the pause panel has one of its own).
  SettingsPanel& panel() {
    // A panel with _openButton set is taken to be the menu's.
    for (SettingsPanel* p : e().FindObjectsOfType<SettingsPanel>())
      if (p->_openButton) return *p;
    // ADD_FAILURE does not leave the function, and a reference must still be returned, so the
    // search falls through to Find.
    ADD_FAILURE() << "no settings panel in the menu";
    return Find<SettingsPanel>();
  }
  // The result of Find is dereferenced unchecked, so the setting asked for must have a switch in
  // the panel.
  const SettingsPanel::Toggle& Switch(SettingsPanel::Setting s) { return *panel().Find(s); }
  eng::MemoryStore store;
};

}  // namespace

TEST_F(SettingsTest, TheSoundSwitchInThePanelIsKeptAcrossARestart) {
  Restart();
  EXPECT_TRUE(Now().Sound);
  EXPECT_FALSE(e().audio().muted());
  EXPECT_FALSE(panel().isOpen());
  hl().Click(*Find<MenuUIController>()._settingsButton);
  ASSERT_TRUE(panel().isOpen());
  EXPECT_EQ(Switch(SettingsPanel::Setting::Sound).text->text, "ON");
  hl().Click(*Switch(SettingsPanel::Setting::Sound).button);
  EXPECT_EQ(Switch(SettingsPanel::Setting::Sound).text->text, "OFF");
  EXPECT_TRUE(e().audio().muted());
  hl().Click(*panel()._closeButton);
  EXPECT_FALSE(panel().isOpen());
  // The whole text is compared, so a new field or another field order changes this expectation
  // too.
  EXPECT_EQ(store.GetString(SettingsManager::SettingsKey), R"({"Sound":false,"Vibration":true,"HintShown":false,"Music":true,"ReducedMotion":false})");

  // Both the value and its effect are checked, as a boot has to apply the stored setting to the
  // audio and not just read it.
  Restart();
  EXPECT_FALSE(Now().Sound);
  EXPECT_TRUE(e().audio().muted());
}

TEST_F(SettingsTest, VibrationIsOfferedOnlyWhereTheDeviceCanVibrate) {
  Restart();
  hl().Click(*Find<MenuUIController>()._settingsButton);
  EXPECT_FALSE(Switch(SettingsPanel::Setting::Vibration).row->activeSelf());
  hl().Click(*panel()._closeButton);

  std::vector<int> buzzes;
  // Set while the panel is closed; the row hidden a moment ago has to appear when the panel opens
  // again.
  e().haptics().vibrate = [&](int ms) { buzzes.push_back(ms); };
  hl().Click(*Find<MenuUIController>()._settingsButton);
  ASSERT_TRUE(Switch(SettingsPanel::Setting::Vibration).row->activeSelf());
  hl().Click(*Switch(SettingsPanel::Setting::Vibration).button);
  EXPECT_FALSE(Now().Vibration);
  // Switching off must not buzz.
  EXPECT_TRUE(buzzes.empty());
  hl().Click(*Switch(SettingsPanel::Setting::Vibration).button);  // back on: a taste of it
  EXPECT_TRUE(Now().Vibration);
  EXPECT_EQ(buzzes.size(), 1u);
}

TEST_F(SettingsTest, AMissingOrDamagedValueGivesTheDefaultsAndLeavesTheRecordAlone) {
  const std::string save = Save(3, 2, 500, 700, 4).ToJsonText();
  struct Case {
    const char* stored;  // nullptr: no value at all
    bool sound;
    const char* logged;
  };
  // A null in the last column means that nothing may be logged. The two cases with Sound false
  // show that a readable field survives when others are missing.
  const Case cases[] = {
      {nullptr, true, "none stored yet"},
      {"{not json", true, "damaged (not a JSON object)"},
      {"[false]", true, "damaged (not a JSON object)"},
      {R"({"Sound":"no","Vibration":true,"HintShown":true})", true, "Sound not true or false"},
      {R"({"Sound":false})", false, "Vibration missing"},
      // A record from before music and reduced motion is not damaged: they take their defaults.
      {R"({"Sound":false,"Vibration":true,"HintShown":false})", false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "(none)");
    // A new store for each case, or a copy kept aside by an earlier case would still be in it.
    store = eng::MemoryStore();
    store.SetString("Save", save);
    if (c.stored) store.SetString(SettingsManager::SettingsKey, c.stored);
    Restart();
    EXPECT_EQ(Now().Sound, c.sound);
    EXPECT_TRUE(Now().Vibration);
    EXPECT_TRUE(Now().Music);
    EXPECT_FALSE(Now().ReducedMotion);
    EXPECT_EQ(LogLines("Settings:").size(), c.logged ? 1u : 0u);
    // Starts out true when no message is expected, so the loop matters only for cases that name
    // one.
    bool named = !c.logged;
    for (const std::string& l : LogLines("Settings:")) named = named || l.find(c.logged) != std::string::npos;
    EXPECT_TRUE(named) << (c.logged ? c.logged : "");
    // A damaged value is kept aside exactly, never replaced by the defaults unseen.
    if (c.stored && c.logged) {
      // The copy is stored as a JSON string, which can hold even text that is not JSON. It is
      // parsed first to get the original text back.
      EXPECT_EQ(eng::ParseJson(store.GetString("Settings.damaged")).get<std::string>(), c.stored);
    }
    // Setting the opposite of what was read makes this a real change in each case; the player's
    // record must come through it untouched.
    SettingsManager::Instance()->SetSound(!c.sound);
    EXPECT_EQ(store.GetString("Save"), save);
  }
}

TEST_F(SettingsTest, TheDragHintShowsOnTheFirstPlayOnlyUntilTheFirstDrag) {
  // Set ahead of Restart so that it is in place when the game boots.
  mobile = true;
  Restart();
  DragHint& hint = Find<DragHint>();
  EXPECT_FALSE(hint.showing());
  StopWaves();
  Start();
  hl().Step();
  ASSERT_TRUE(hint.showing());
  float x0 = hint._finger->localPosition.x;
  hl().Run(0.3f);
  EXPECT_NE(hint._finger->localPosition.x, x0);  // the finger moves
  // Being on screen does not count as shown; the flag is still false until the drag below.
  EXPECT_FALSE(Now().HintShown);
  // The press and the move get a step each, so the game sees a finger go down at 540 and then
  // travel 160 to the right.
  hl().TouchDown(0, {540, 500});
  hl().Step();
  hl().TouchMove(0, {700, 500});
  hl().Step();
  EXPECT_FALSE(hint.showing());
  EXPECT_TRUE(Now().HintShown);

  // Still mobile and on the same store, so the HintShown flag saved by the first run is what keeps
  // the hint away.
  Restart();
  StopWaves();
  Start();
  hl().Step();
  EXPECT_FALSE(Find<DragHint>().showing());
}
