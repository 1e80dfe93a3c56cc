// Developer aids: the upgrade button panel and the frame-rate display.
#include <gtest/gtest.h>

#include <cmath>

#include "../player/play_fixture.h"
#include "ui/fps.h"
#include "ui/test.h"
#include "upgrades/grades_in_game.h"

using namespace game;

namespace {
// The fixture drives the developer aids in a running game: the frame-rate display is checked
// against the same average worked out alongside, and the upgrade panel's buttons through the
// counts and events of GradesInGame. The last test boots a plain runtime without debug and checks
// that the aids are absent.
class DebugAids : public game::testing::PlayFixture {};
}  // namespace

TEST_F(DebugAids, FrameRateAverageClimbsTowardSixty) {
  FPS& fps = Find<FPS>();
  EXPECT_EQ(eng::Time::targetFrameRate(), 300);
  // Starts the display and the local copy from the same value, whatever earlier frames left in the
  // average.
  fps.avgFrameRate = 0;
  float expected = 0;
  for (int i = 0; i < 240; ++i) {
    hl().Step(1.f / 60);
    // Each frame closes 2/60 of the gap to 60, so the first gives 2. After 240 frames the gap is
    // 60 * (58/60)^240, about 0.02, which puts the average above 59.
    expected += (60.f - expected) * (2.f / 60);
  }
  EXPECT_NEAR(fps.avgFrameRate, expected, 0.05f);
  EXPECT_GT(fps.avgFrameRate, 59.f);
  EXPECT_EQ(fps.display_Text->text, std::to_string(std::lround(fps.avgFrameRate)));
}

TEST_F(DebugAids, ButtonsApplySingleUpgradesAndResetAnnouncesZero) {
  game::Test& test = Find<game::Test>();
  GradesInGame& g = *GradesInGame::Instance();
  StopWaves();
  Start();
  hl().Click(*test._gradeFront);
  hl().Click(*test._gradeSide);
  hl().Click(*test._gradeSpawnRate);
  hl().Click(*test._gradeDamage);
  hl().Click(*test._gradeBounce);
  EXPECT_EQ(g.bulletFront(), 1);
  EXPECT_EQ(g.bulletSide(), 1);
  EXPECT_EQ(g.bulletSpawnRate(), 1);
  EXPECT_EQ(g.bulletDamage(), 1);
  EXPECT_TRUE(g.IsBounces);
  int zeros = 0;
  // The parameter is generic because the events need not share a type; a false counts as zero too.
  auto count = [&](auto v) { zeros += v == 0; };
  // Subscribed only after the upgrade clicks, so the count covers the reset alone: seven events,
  // one zero from each.
  GradesInGame::OnUpgradeSideBullet.Subscribe(count);
  GradesInGame::OnUpgradeFrontBullet.Subscribe(count);
  GradesInGame::OnUpgradeSpawnRateBullet.Subscribe(count);
  GradesInGame::OnUpgradeDamageBullet.Subscribe(count);
  GradesInGame::OnUpgradeTurelSideBullet.Subscribe(count);
  GradesInGame::OnUseTurel.Subscribe(count);
  GradesInGame::OnUseBounce.Subscribe(count);
  hl().Click(*test._gradeReset);
  EXPECT_EQ(zeros, 7);
  EXPECT_FALSE(g.IsBounces);
}

TEST(DebugAidsOff, NoPanelNoFrameRateAndNoKeysWithoutDebug) {
  GameRuntime rt({});
  rt.Boot();
  eng::Headless h(rt.engine());
  ASSERT_TRUE(h.RunUntil([&] { return rt.engine().activeSceneName() == "Game"; }, 10.f));
  EXPECT_EQ(rt.engine().FindObjectOfType<game::Test>(), nullptr);
  EXPECT_EQ(rt.engine().FindObjectOfType<FPS>(), nullptr);
  h.PressKey("1");
  h.Step();
  EXPECT_EQ(GradesInGame::Instance()->bulletSide(), 0);
}
