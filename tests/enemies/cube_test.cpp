// A cube's contacts with bullets, the ship and the walls, and its colour.
#include <gtest/gtest.h>

#include "mini_scene.h"
#include "player/ship_movement.h"
#include "playfield/wall_behaviours.h"
#include "upgrades/grades_in_game.h"
#include "weapons/bullet.h"

using namespace game;
using testing_support::MiniScene;

namespace {

// Sets a cube against a bullet, the ship or a wall by hand, then lets an engine step carry the
// contact through to scores, particles, the ship's state or the boss's direction. The patterns
// hold one red slot, so a spawned wave adds one cube, whose lifes and place are then overridden.
// Bullets and ships are bare objects with a layer, a collider and their component. Contacts count
// without Play as well, but then the cubes do not descend.
struct CubeScene : MiniScene {
  CubeScene()
      : MiniScene([](GameData& d) {
          Pattern p{{{0, 0, EnemyBaseColor::Red}}};
          d.easyPatterns.Patterns = d.normalPatterns.Patterns = d.bossPatterns.Patterns = {p};
          d.boss.cubes = {{0, 0, EnemyBaseColor::Red}, {3, 0, EnemyBaseColor::Red}};
        }) {
    Step();
  }
  Cube& NewCube(int lifes, eng::Vec3 at = {0, 0, 0}) {
    enemies->SpawnNewEnemyWave(WaveType::Easy);
    Cube& c = *enemies->cubes().back();
    // Both values are set, so the share of lifes left starts at 1 whatever the spawner gave the
    // cube.
    c.Lifes = c.CurrentLifes = lifes;
    c.transform().SetPosition(at);
    return c;
  }
  Bullet& NewBullet(int damage, eng::Vec3 at) {
    eng::GameObject& g = engine.CreateObject("bullet");
    g.SetLayer(layers::Bullet);
    g.transform().SetPosition(at);
    g.AddComponent<eng::BoxCollider>().SetSize({0.2f, 0.2f});
    auto& b = g.AddComponent<Bullet>();
    b.Transform = &g.transform();
    b.Damage = damage;
    b.Lifes = 3;
    b.Vertical = 1;
    return b;
  }
  ShipMovement& NewShip(eng::Vec3 at) {
    eng::GameObject& g = engine.CreateObject("ship");
    g.SetLayer(layers::Ship);
    g.transform().SetPosition(at);
    g.AddComponent<eng::BoxCollider>().SetSize({1, 1});
    return g.AddComponent<ShipMovement>();
  }
};

}  // namespace

TEST(Cube, ABulletTakesItsFullDamageAndAKilledCubeGoesAtTheNextUpdate) {
  CubeScene s;
  Cube& cube = s.NewCube(3);
  // The Ref can still be asked after the step; the plain reference dangles once the cube is gone.
  eng::Ref<Cube> ref = &cube;
  Bullet& bullet = s.NewBullet(5, {0, 0, 0});
  s.scores.clear();
  s.Step();  // contact, then the controller's update destroys it
  // The score takes the bullet's 5, not the 3 lifes the cube had left.
  EXPECT_EQ(s.scores, std::vector<int>{5});
  EXPECT_FALSE(ref.Alive());
  EXPECT_EQ(s.enemies->deathParticles().size(), 1u);
  EXPECT_FALSE(bullet.gameObject().activeSelf());  // no bounce upgrade: the bullet dies
}

TEST(Cube, TwoBulletsInOneStepBothScoreAndQueueTheCube) {
  CubeScene s;
  Cube& cube = s.NewCube(2);
  s.NewBullet(2, {0, 0.1f, 0});
  s.NewBullet(3, {0, -0.1f, 0});
  s.scores.clear();
  s.Step();
  // The values are running totals: 2, then 2 + 3 = 5. The first bullet already takes the last
  // life, but the cube stays until the controller's update, so the second one hits it too and
  // queues it again, hence two particles.
  EXPECT_EQ(s.scores, (std::vector<int>{2, 5}));
  EXPECT_EQ(s.enemies->deathParticles().size(), 2u);
  EXPECT_TRUE(s.enemies->cubes().empty());
  (void)cube;
}

TEST(Cube, WithBouncesABulletBouncesOffEvenTheCubeItKills) {
  CubeScene s;
  auto& grades = s.engine.CreateObject("grades").AddComponent<GradesInGame>();
  s.Step();
  grades.IsBounces = true;
  s.NewCube(1);
  Bullet& bullet = s.NewBullet(4, {0, -0.4f, 0});
  s.Step();
  EXPECT_TRUE(bullet.gameObject().activeSelf());
  // The bounce costs one of the bullet's 3 lifes.
  EXPECT_EQ(bullet.Lifes, 2);
  EXPECT_EQ(bullet.Vertical, -1);  // below the cube's centre: turned back down
  EXPECT_TRUE(s.enemies->cubes().empty());
}

TEST(Cube, ColourComesFromTheBandOfItsBaseColour) {
  CubeScene s;
  Cube& cube = s.NewCube(10);
  // The expected place is the top of the colour's band times the share of lifes left: red 1 x 5/10
  // = 0.5, green 0.3 x 5/10 = 0.15, yellow 0.6 x 10/10 = 0.6.
  const std::tuple<EnemyBaseColor, int, float> cases[] = {
      {EnemyBaseColor::Red, 5, 0.5f}, {EnemyBaseColor::Green, 5, 0.15f}, {EnemyBaseColor::Yellow, 10, 0.6f},
      {EnemyBaseColor::Red, 10, 1.f}, {EnemyBaseColor::Green, 10, 0.3f}};
  for (auto [color, left, at] : cases) {
    cube.baseColor = color;
    cube.CurrentLifes = left;
    cube.CalculateColor();
    EXPECT_EQ(cube.Sprite->color, s.data.gradient.Evaluate(at)) << at;
    EXPECT_FLOAT_EQ(cube.GetCurretnColor(), left / 10.f);
  }
}

TEST(Cube, TheShipIsKilledFromAboveBlockedFromTheSideAndIgnoredFromBelow) {
  struct Case {
    const char* what;
    eng::Vec3 cubeAt;
    bool kills, blocks;
  };
  // The larger offset decides: 0.9 up against 0.3 across is a hit from above, the reverse is a
  // side contact. Equal offsets count as the side, so a corner blocks the ship and does not kill
  // it.
  const Case cases[] = {
      {"above", {0.3f, 0.9f, 0}, true, false},
      {"below", {0.3f, -0.9f, 0}, false, false},
      {"side", {0.9f, 0.3f, 0}, false, true},
      {"diagonal", {0.75f, 0.75f, 0}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CubeScene s;
    s.Play();
    ShipMovement& ship = s.NewShip({0, 0, 0});
    Cube& cube = s.NewCube(100, c.cubeAt);
    s.Step();
    EXPECT_EQ(s.engine.FindObjectOfType<GameStateController>()->levelEnded(), c.kills);
    EXPECT_EQ(ship.enemyTransform() == &cube.transform(), c.blocks);
    if (c.blocks) {
      cube.transform().SetPosition({5, 5, 0});  // contact ends: the ship forgets it
      s.Step();
      EXPECT_EQ(ship.enemyTransform(), nullptr);
    }
  }
}

TEST(Cube, OnlyBossCubesTurnAtBossWalls) {
  CubeScene s;
  auto& wall = s.engine.CreateObject("bosswall");
  wall.SetLayer(layers::BossWall);
  wall.transform().SetPosition({3, 0, 0});
  wall.AddComponent<eng::BoxCollider>().SetSize({0.5f, 20});
  wall.AddComponent<CollisionDetectionForBossBounceWall>();
  // The wall covers x from 2.75 to 3.25 and y from -10 to 10, so this cube starts inside it.
  Cube& waveCube = s.NewCube(5, {3, 2, 0});
  s.enemies->SpawnBoss();
  s.Step();
  Boss* boss = s.engine.FindObjectOfType<Boss>();
  ASSERT_NE(boss, nullptr);
  // Put the boss into its bouncing phase with its right cube on the wall.
  s.Play();
  // The descent ends once the boss is below the view's middle at y = 0. At x = -5 its right cube
  // is at -2, clear of the wall, so this step only changes the phase.
  boss->transform().SetPosition({-5, -5, 0});
  s.Step();
  ASSERT_TRUE(boss->isBounce());
  boss->transform().SetPosition({-0.5f, 0, 0});  // the right cube's edge reaches into the wall
  s.Step();
  EXPECT_LT(boss->horizontal(), 0);
  EXPECT_EQ(waveCube.CurrentLifes, 5);
}
