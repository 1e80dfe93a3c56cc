// Feedback you can see and feel: a hit cube's flash, the shake of the picture (never of the
// camera), the phone's vibration.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "../player/play_fixture.h"
#include "core/game_state_controller.h"
#include "enemies/cube.h"
#include "enemies/enemy_controller.h"
#include "persistence/settings.h"
#include "player/ship_movement.h"
#include "scenes/feedback.h"
#include "ui/fade_in.h"
#include "ui/grade_panel.h"
#include "ui/in_game_ui_controller.h"

using namespace game;

namespace {

class FeedbackTest : public game::testing::PlayFixture {
 protected:
  void KillTheBoss() {
    EnemyController& enemies = *EnemyController::Instance();
    enemies.SpawnBoss();
    for (auto& c : std::vector(enemies.cubesInBoss())) enemies.AddCubeForDestroy(*c);
  }
  float Brightness() {
    e().BuildDrawListNow();
    float sum = 0;
    for (const eng::DrawCmd& c : e().drawList().cmds) sum += c.color.r + c.color.g + c.color.b;
    return sum;
  }
};

}  // namespace

TEST_F(FeedbackTest, AHitCubeFlashesLightForAMomentThenShowsItsLifesColourAgain) {
  PlayWithoutWaves();
  Cube* cube = SpawnNormalWave();
  ASSERT_NE(cube, nullptr);
  EnemyController::Instance()->SetEnabled(false);  // cubes stand still, so two pictures differ only by the flash
  EnemyController::OnCubeHit.Raise(*cube);  // what a bullet that leaves it alive raises
  eng::SpriteRenderer& sprite = *cube->Sprite;
  const eng::Color lifes = sprite.color;
  EXPECT_FLOAT_EQ(sprite.flash, 1.f);
  const float flashed = Brightness();
  sprite.flash = 0;
  EXPECT_GT(flashed, Brightness() + 0.5f);
  EXPECT_EQ(sprite.color, lifes);  // the colour itself keeps following the lifes

  EnemyController::OnCubeHit.Raise(*cube);  // what a bullet that leaves it alive raises
  hl().Run(Feedback::kFlashSeconds + 0.05f);
  EXPECT_EQ(sprite.flash, 0.f);
}

TEST_F(FeedbackTest, ABossKillAndTheLossShakeThePictureNeverTheCamera) {
  for (int moment = 0; moment < 2; ++moment) {
    SCOPED_TRACE(moment == 0 ? "boss kill" : "loss");
    Boot();
    PlayWithoutWaves();
    SettleCamera();
    const eng::Vec3 camera = eng::Camera::main()->transform().position();
    if (moment == 0)
      KillTheBoss();
    else
      GameStateController::Instance()->KillPlayer();
    float most = 0;
    for (int i = 0; i < 20; ++i) {
      hl().Step();
      const eng::Vec2 o = e().pictureOffset;
      most = std::max(most, std::hypot(o.x, o.y));
      EXPECT_EQ(eng::Camera::main()->transform().position(), camera);
    }
    EXPECT_GT(most, 3.f);
    hl().Run(1.f);
    EXPECT_EQ(e().pictureOffset.x, 0.f);
    EXPECT_EQ(e().pictureOffset.y, 0.f);
  }
}

TEST_F(FeedbackTest, TheOffsetMovesTheWorldsPictureAndLeavesTheDisplayAlone) {
  PlayWithoutWaves();
  e().BuildDrawListNow();
  const std::vector<eng::DrawCmd> still = e().drawList().cmds;
  e().pictureOffset = {12, -7};
  e().BuildDrawListNow();
  const std::vector<eng::DrawCmd>& shaken = e().drawList().cmds;
  e().pictureOffset = {};
  ASSERT_EQ(still.size(), shaken.size());
  int moved = 0, kept = 0;
  for (size_t i = 1; i < still.size(); ++i) {  // the first is the background, full screen
    if (still[i].kind == eng::DrawCmd::Kind::Line) continue;
    const float dx = shaken[i].x - still[i].x, dy = shaken[i].y - still[i].y;
    if (std::fabs(dx - 12) < 1e-3f && std::fabs(dy + 7) < 1e-3f) ++moved;
    if (dx == 0 && dy == 0) ++kept;
  }
  EXPECT_GT(moved, 5);  // the ship, the stars, ...
  EXPECT_GT(kept, 5);   // the level text, the score, the bar
  EXPECT_EQ(moved + kept, static_cast<int>(still.size()) - 1 -
                              static_cast<int>(std::count_if(still.begin() + 1, still.end(), [](const eng::DrawCmd& c) {
                                return c.kind == eng::DrawCmd::Kind::Line;
                              })));
}

TEST_F(FeedbackTest, ABossKillAndTheLossVibrateUnlessTheSettingsSayNo) {
  for (bool allowed : {true, false}) {
    SCOPED_TRACE(allowed ? "vibration on" : "vibration off");
    Boot();
    std::vector<int> buzzes;
    e().haptics().vibrate = [&](int ms) { buzzes.push_back(ms); };
    SettingsManager::Instance()->SetVibration(allowed);
    PlayWithoutWaves();
    KillTheBoss();
    hl().Step();
    EXPECT_EQ(buzzes.size(), allowed ? 1u : 0u);
    GameStateController::Instance()->StartGameButtonPress();  // no loss while the cards are open
    GameStateController::Instance()->KillPlayer();
    EXPECT_EQ(buzzes.size(), allowed ? 2u : 0u);
  }
}

TEST_F(FeedbackTest, AtTheLossTheShipBurstsInColourAndTheLosePanelEntersOnlyAfterIt) {
  PlayWithoutWaves();
  eng::GameObject& ship = Find<ShipMovement>().gameObject();
  eng::SpriteRenderer& shipSprite = *ship.GetComponent<eng::SpriteRenderer>();
  const eng::Color shipColour = shipSprite.color;
  GameStateController::Instance()->KillPlayer();
  InGameUIController& hud = *InGameUIController::Instance();
  EXPECT_FALSE(shipSprite.enabled());
  std::vector<const eng::ParticleSystem*> bursts;
  int pieces = 0;
  for (auto* p : e().FindObjectsOfType<eng::ParticleSystem>())
    if (p->gameObject().name == "ShipBurst") bursts.push_back(p), pieces += p->count;
  ASSERT_FALSE(bursts.empty());
  EXPECT_EQ(bursts.front()->startColor, shipColour);
  // More than the hull's own colour, and big enough to read: coloured rings of many pieces.
  bool coloured = false;
  for (const auto* b : bursts) {
    const eng::Color c = b->startColor;
    coloured |= std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) > 0.5f;
    const eng::Vec3 at = b->transform().position(), shipAt = ship.transform().position();
    EXPECT_LT(std::hypot(at.x - shipAt.x, at.y - shipAt.y), 1e-3f);
  }
  EXPECT_TRUE(coloured);
  EXPECT_GE(pieces, 60);

  // The panel is up in the same frame, as the rules have it, but clear and shut to clicks
  // while the burst plays; then it fades in and takes clicks.
  ASSERT_TRUE(hud._losePanel->activeSelf());
  auto* dim = hud._losePanel->GetComponent<eng::Image>();
  const float full = 0.6f;
  hl().Run(hud._entranceWait - 0.1f);
  EXPECT_EQ(dim->color.a, 0.f);
  const eng::Vec2 button = eng::Headless::CentreOf(*hud._mainMenuInLoseButton);
  EXPECT_NE(e().ui().HitTest(e(), button), hud._mainMenuInLoseButton.get());
  hl().Run(0.3f);
  EXPECT_GT(dim->color.a, 0.1f);
  EXPECT_LT(dim->color.a, full);
  EXPECT_EQ(e().ui().HitTest(e(), button), hud._mainMenuInLoseButton.get());
  hl().Run(0.4f);
  EXPECT_FLOAT_EQ(dim->color.a, full);
}

TEST_F(FeedbackTest, TheChoiceAfterABossKillOpensAtTheKillButEntersAfterTheBurst) {
  PlayWithoutWaves();
  int offers = 0;
  GameStateController::OnShowUpgradePanel.Subscribe([&] { ++offers; });
  KillTheBoss();
  hl().Step();  // the controller destroys the queued boss cubes here: the kill
  EXPECT_EQ(offers, 1);
  EXPECT_TRUE(GameStateController::IsShowUpgradePanel());
  GradePanel& panel = Find<GradePanel>();
  ASSERT_TRUE(panel._upgradePanel->activeSelf());
  eng::Button& card = *panel._gradeButtons[0];
  const eng::Image& dim = *panel._upgradePanel->GetComponent<eng::Image>();
  hl().Run(0.5f);
  EXPECT_EQ(dim.color.a, 0.f);  // the field, its burst and its shake in plain sight
  hl().Click(card);             // an unseen card cannot be taken
  EXPECT_EQ(panel.currentUpgradeIndex(), -1);
  hl().Run(1.f);
  EXPECT_GT(dim.color.a, 0.5f);
  hl().Click(card);
  EXPECT_NE(panel.currentUpgradeIndex(), -1);

  // A bonus point's choice is there at once.
  hl().Click(*panel._continueButton);
  GameStateController::Instance()->ShowUpgradePanel();
  hl().Step();
  hl().Click(card);
  EXPECT_NE(panel.currentUpgradeIndex(), -1);
}

TEST_F(FeedbackTest, WithoutAWatcherPanelsEnterAtOnce) {
  game::RuntimeOptions o;
  o.panelsWaitForBursts = false;
  h.reset();
  rt.reset();
  Boot(o);
  PlayWithoutWaves();
  GameStateController::Instance()->KillPlayer();
  hl().Step();
  InGameUIController& hud = *InGameUIController::Instance();
  EXPECT_EQ(e().ui().HitTest(e(), eng::Headless::CentreOf(*hud._mainMenuInLoseButton)), hud._mainMenuInLoseButton.get());
}
