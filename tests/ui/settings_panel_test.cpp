// The settings panels read: each switch shows its state by shape and word with readable text,
// the rows shown leave no gap, nothing of the menu shows round the card, and reduced motion
// turns off the shake and the flashes.
#include <gtest/gtest.h>

#include <cmath>

#include "../player/play_fixture.h"
#include "enemies/cube.h"
#include "enemies/enemy_controller.h"
#include "persistence/settings.h"
#include "scenes/feedback.h"
#include "ui/menu_ui_controller.h"
#include "ui/settings_panel.h"

using namespace game;
using S = SettingsPanel::Setting;

namespace {
// WCAG's relative luminance and contrast ratio.
double Luminance(eng::Color c) {
  auto lin = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}
double Contrast(eng::Color a, eng::Color b) {
  double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

class SettingsLook : public game::testing::PlayFixture {
 protected:
  SettingsPanel& menuPanel() {
    for (SettingsPanel* p : e().FindObjectsOfType<SettingsPanel>())
      if (p->_openButton) return *p;
    ADD_FAILURE();
    return Find<SettingsPanel>();
  }
  void Open() { hl().Click(*Find<MenuUIController>()._settingsButton); }
  // The card's rectangle and each shown row's, in canvas units.
  eng::Rect Card() { return menuPanel()._card->CanvasRect(); }
};
}  // namespace

TEST_F(SettingsLook, ASwitchShowsItsStateByShapeAndWordInReadableColours) {
  Open();
  const SettingsPanel::Toggle& t = *menuPanel().Find(S::ReducedMotion);
  auto knobSide = [&] {  // the word sits away from the knob: left of centre means the knob is right
    return t.text->GetComponent<eng::RectTransform>()->anchoredPosition.x;
  };
  EXPECT_EQ(t.text->text, "OFF");
  EXPECT_EQ(t.button->GetComponent<eng::Image>()->sprite, "switch_off");
  EXPECT_GT(knobSide(), 0);
  const eng::Color offText = t.text->color;
  hl().Click(*t.button);
  EXPECT_TRUE(SettingsManager::Instance()->Get().ReducedMotion);
  EXPECT_EQ(t.text->text, "ON");
  EXPECT_EQ(t.button->GetComponent<eng::Image>()->sprite, "switch_on");
  EXPECT_LT(knobSide(), 0);
  // The words on their tracks (the tracks' colours as the look draws them).
  EXPECT_GE(Contrast(offText, eng::Color::Hex(0x141B3A)), 4.5);
  EXPECT_GE(Contrast(t.text->color, eng::Color::Hex(0xFFC83D)), 4.5);
}

TEST_F(SettingsLook, TheRowsShownLeaveNoGapAndNoButtonShowsRoundTheCard) {
  for (bool vibrates : {false, true}) {
    SCOPED_TRACE(vibrates ? "a phone that vibrates" : "a desktop");
    h.reset();
    rt.reset();
    Boot();
    if (vibrates) e().haptics().vibrate = [](int) {};
    Open();
    SettingsPanel& p = menuPanel();
    std::vector<eng::Rect> rows;
    for (const SettingsPanel::Toggle& t : p._toggles)
      if (t.row->activeSelf()) rows.push_back(t.row->GetComponent<eng::RectTransform>()->CanvasRect());
    ASSERT_EQ(rows.size(), vibrates ? 4u : 3u);
    for (size_t i = 1; i < rows.size(); ++i) EXPECT_NEAR(std::fabs(rows[i].y - rows[i - 1].y), p._rowHeight, 0.5f);
    const eng::Rect card = Card();
    // Title above the first row, the close button below the last: nothing else between.
    const float used = p._above + static_cast<float>(rows.size()) * p._rowHeight + p._below;
    EXPECT_NEAR(card.h, used, 0.5f);
    // The menu's buttons are out of sight while the panel is up, and back after.
    MenuUIController& m = Find<MenuUIController>();
    EXPECT_FALSE(m._startGameButton->gameObject().activeInHierarchy());
    EXPECT_FALSE(m._openUpgradesButton->gameObject().activeInHierarchy());
    hl().Click(*p._closeButton);
    EXPECT_TRUE(m._startGameButton->gameObject().activeInHierarchy());
  }
}

TEST_F(SettingsLook, ReducedMotionTurnsOffTheShakeAndTheFlashes) {
  SettingsManager::Instance()->SetReducedMotion(true);
  PlayWithoutWaves();
  Cube* cube = SpawnNormalWave();
  ASSERT_NE(cube, nullptr);
  EnemyController::OnCubeHit.Raise(*cube);
  EXPECT_EQ(cube->Sprite->flash, 0.f);
  GameStateController::Instance()->KillPlayer();
  for (int i = 0; i < 20; ++i) {
    hl().Step();
    EXPECT_EQ(e().pictureOffset.x, 0.f);
    EXPECT_EQ(e().pictureOffset.y, 0.f);
  }
}
