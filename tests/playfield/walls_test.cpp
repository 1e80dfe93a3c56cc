// Wall placement from the view, the bounce walls' switch, and what each wall does.
#include <gtest/gtest.h>

#include "../enemies/mini_scene.h"
#include "playfield/border_position.h"
#include "playfield/check_position_on_screen.h"
#include "playfield/wall_behaviours.h"
#include "upgrades/grades_in_game.h"
#include "weapons/bullet.h"

using namespace game;
using testing_support::MiniScene;

namespace {

// A small scene with known wall thicknesses: 1 for the kill walls, 0.5 for the bounce walls. The
// camera is placed before BuildWalls because the walls take their places from the view at that
// moment.
struct WallScene : MiniScene {
  explicit WallScene(float cameraY = 0)
      : MiniScene([](GameData& d) {
          d.killWallThickness = 1;
          d.bounceWallThickness = 0.5f;
        }) {
    camera->transform().SetPosition({0, cameraY, 0});
    BuildWalls(engine, data);
    borders = BorderPosition::Instance();
  }
  // In this and the next two helpers the index gives the side: 0 right, 1 left, 2 top, 3 bottom.
  eng::Vec3 Kill(size_t i) { return borders->_killBorders[i]->position(); }
  eng::Vec3 Bounce(size_t i) { return borders->_bounceBorders[i]->position(); }
  eng::Vec3 BossWall(size_t i) { return borders->_bounceBossBorders[i]->position(); }
  eng::Vec3 EnemyKill() { return borders->_killEnemyBorders[0]->position(); }
  BorderPosition* borders = nullptr;
};

void ExpectAt(eng::Vec3 got, float x, float y) {
  EXPECT_NEAR(got.x, x, 1e-4f);
  EXPECT_NEAR(got.y, y, 1e-4f);
  EXPECT_EQ(got.z, 0);
}

}  // namespace

// The view reaches 5 to each side and 10 up and down. A bounce wall's inner face lies on the
// view's edge, so its centre is half a thickness further out: 5 + 0.25 = 5.25. The kill walls
// leave a gap of a twentieth of the view first: 5 + 0.5 + 0.5 = 6 at the sides, 10 + 1 + 0.5 =
// 11.5 at the top.
TEST(Walls, PlacedAroundATenByTwentyView) {
  WallScene s;
  ASSERT_NE(s.borders, nullptr);
  ExpectAt(s.Kill(0), 6, 0);
  ExpectAt(s.Kill(1), -6, 0);
  ExpectAt(s.Kill(2), 0, 11.5f);
  ExpectAt(s.Kill(3), 0, -11.5f);
  ExpectAt(s.EnemyKill(), 0, -12.5f);
  ExpectAt(s.Bounce(0), 5.25f, 0);
  ExpectAt(s.Bounce(1), -5.25f, 0);
  ExpectAt(s.Bounce(2), 0, 10.25f);
  ExpectAt(s.Bounce(3), 0, -10.25f);
  ExpectAt(s.BossWall(0), 5.25f, 0);
  ExpectAt(s.BossWall(1), -5.25f, 0);
  // The upper and lower boss walls stand well inside the view and not evenly about its middle, so
  // they can't be derived by mirroring one another.
  ExpectAt(s.BossWall(2), 0, 6.25f);
  ExpectAt(s.BossWall(3), 0, -4.25f);
  // Side walls are turned by 90 degrees so that their length runs up the view; the upper and lower
  // ones lie flat.
  EXPECT_EQ(s.borders->_killBorders[0]->localRotation, 90);
  EXPECT_EQ(s.borders->_killBorders[2]->localRotation, 0);
  EXPECT_EQ(s.borders->_killEnemyBorders[0]->localRotation, 0);
}

TEST(Walls, ARaisedCameraLiftsTheUpperAndLowerWallsOnly) {
  // With the camera at height 3 the upper and lower walls move by 3, as in 11.5 + 3 = 14.5 and
  // -11.5 + 3 = -8.5. The side walls stay at y 0.
  WallScene s(3);
  ExpectAt(s.Kill(0), 6, 0);
  ExpectAt(s.Kill(2), 0, 14.5f);
  ExpectAt(s.Kill(3), 0, -8.5f);
  ExpectAt(s.EnemyKill(), 0, -9.5f);
  ExpectAt(s.Bounce(1), -5.25f, 0);
  ExpectAt(s.Bounce(2), 0, 13.25f);
  ExpectAt(s.BossWall(2), 0, 9.25f);
  ExpectAt(s.BossWall(3), 0, -1.25f);
}

TEST(Walls, BounceWallsShowOnlyWithTheUpgradeAndKeepFollowingTheView) {
  WallScene s;
  for (auto& w : s.borders->_bounceBorders) EXPECT_FALSE(w->gameObject().activeSelf());
  GradesInGame::OnUseBounce.Raise(true);
  for (auto& w : s.borders->_bounceBorders) EXPECT_TRUE(w->gameObject().activeSelf());
  GradesInGame::OnUseBounce.Raise(false);
  // Doubling the size doubles the view to 20 by 40. The gap before a kill wall grows with it while
  // the thickness doesn't: 20 + 2 + 0.5 = 22.5.
  s.camera->orthographicSize = 20;
  s.borders->ChangeBordersPosition();
  // Walls that are switched off are still moved, so they stand in the right place when the upgrade
  // turns them on after a zoom.
  EXPECT_FALSE(s.borders->_bounceBorders[0]->gameObject().activeSelf());
  ExpectAt(s.Bounce(0), 10.25f, 0);
  ExpectAt(s.Kill(2), 0, 22.5f);
}

TEST(Walls, KillWallKillsBulletsAndTheEnemyWallRemovesCubes) {
  WallScene s;
  s.Play();
  s.Step();
  auto& g = s.engine.CreateObject("bullet");
  g.SetLayer(layers::Bullet);
  g.transform().SetPosition({6, 0, 0});
  g.AddComponent<eng::BoxCollider>().SetSize({0.2f, 0.2f});
  auto& bullet = g.AddComponent<Bullet>();
  // This bullet is put together by hand, so its Transform field has to be set here.
  bullet.Transform = &g.transform();
  s.enemies->SpawnNewEnemyWave(WaveType::Easy);
  // A Ref can still be asked whether its cube is alive after the cube has been destroyed, which a
  // plain reference could not.
  eng::Ref<Cube> cube = s.enemies->cubes()[0];
  // The centre of the enemy wall, below the lower kill wall at -11.5.
  cube->transform().SetPosition({0, -12.5f, 0});
  s.Step();
  // The bullet is switched off and its object remains, while the cube is destroyed and leaves one
  // death particle.
  EXPECT_FALSE(g.activeSelf());
  EXPECT_FALSE(cube.Alive());
  EXPECT_EQ(s.enemies->deathParticles().size(), 1u);
}

TEST(Walls, CheckPositionTellsPointsFarOutsideTheView) {
  WallScene s;
  const eng::Camera& cam = *s.camera;
  EXPECT_TRUE(CheckPositionOnScreen::CheckPosition(cam.ViewportToWorldPoint({0.5f, 1.25f, 0}), cam));
  // The log keeps one decimal, so 1.25 appears as 1.2.
  EXPECT_EQ(s.engine.log().lines().back(), "screenPosition -> (0.5, 1.2)");
  // A tenth of the view outside is still within the tolerance; the next check, two tenths outside,
  // is beyond it.
  EXPECT_FALSE(CheckPositionOnScreen::CheckPosition(cam.ViewportToWorldPoint({1.1f, -0.1f, 0}), cam));
  EXPECT_EQ(s.engine.log().lines().back(), "screenPosition -> (1.1, -0.1)");
  EXPECT_TRUE(CheckPositionOnScreen::CheckPosition(cam.ViewportToWorldPoint({-0.2f, 0.5f, 0}), cam));
}

TEST(Walls, BounceWallsTurnABulletBackAlongTheirWholeLength) {
  // A bullet meets a wall far from the wall's middle (near a corner of the view): it still turns
  // the direction across that wall, not along it.
  struct Case {
    const char* what;
    eng::Vec3 at;
    eng::Vec2 dir, after;
  };
  const Case cases[] = {
      {"top wall, right of the middle", {3.5f, 10, 0}, {0.6f, 0.8f}, {0.6f, -0.8f}},
      {"top wall, left of the middle", {-4, 10, 0}, {0, 1}, {0, -1}},
      {"right wall, high up", {5, 8, 0}, {0.8f, 0.6f}, {-0.8f, 0.6f}},
      {"left wall, low down", {-5, -7, 0}, {-0.8f, -0.6f}, {0.8f, -0.6f}},
      {"bottom wall, off the middle", {2, -10, 0}, {0, -1}, {0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new scene for each case, so no bullet or wall state carries over.
    WallScene s;
    // The bounce walls start switched off, so they must be turned on before the bullet arrives.
    GradesInGame::OnUseBounce.Raise(true);
    s.Step();
    auto& g = s.engine.CreateObject("bullet");
    g.SetLayer(layers::Bullet);
    // The bullet's centre sits on the view's edge, where the wall's inner face is, so its 0.2 box
    // already reaches into the wall.
    g.transform().SetPosition(c.at);
    g.AddComponent<eng::BoxCollider>().SetSize({0.2f, 0.2f});
    auto& bullet = g.AddComponent<Bullet>();
    bullet.Transform = &g.transform();
    bullet.Lifes = 3;
    bullet.Horizontal = c.dir.x;
    bullet.Vertical = c.dir.y;
    s.Step();
    // One contact costs one life, 3 to 2. A wall that counted the same contact twice would show up
    // here.
    EXPECT_EQ(bullet.Lifes, 2);
    // Exact comparison works because a bounce only changes a sign: at the right wall (0.8, 0.6)
    // becomes (-0.8, 0.6).
    EXPECT_EQ(bullet.Horizontal, c.after.x);
    EXPECT_EQ(bullet.Vertical, c.after.y);
  }
}
