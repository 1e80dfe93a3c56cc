// The enemy controller: descent, labels, deferred destruction with particles, the boss's end.
#include <gtest/gtest.h>

#include "mini_scene.h"

using namespace game;
using testing_support::MiniScene;

namespace {
// Drives the controller through its destruction queue: cubes are spawned, handed to
// AddCubeForDestroy, and the next step destroys them and starts a burst for each queued entry.
// While the game plays, the same step also moves wave cubes and bursts down. Patterns gives the
// three wave types the same single row, with cubes 2 apart and green unless red is set, so a test
// knows how many cubes a wave brings.
void Patterns(GameData& d, size_t cubes, int red = 0) {
  Pattern p;
  for (size_t i = 0; i < cubes; ++i)
    p.Position.push_back({static_cast<float>(i) * 2, 0, red ? EnemyBaseColor::Red : EnemyBaseColor::Green});
  d.easyPatterns.Patterns = {p};
  d.normalPatterns.Patterns = {p};
  d.bossPatterns.Patterns = {p};
}
}  // namespace

TEST(EnemyController, CubeQueuedTwiceGivesTwoParticlesAndOneDestructionAlsoWhilePaused) {
  MiniScene s([](GameData& d) { Patterns(d, 2); });
  s.Step();
  s.enemies->SpawnNewEnemyWave(WaveType::Easy);
  eng::Ref<Cube> a = s.enemies->cubes()[0], b = s.enemies->cubes()[1];
  eng::Vec3 bAt = b->transform().position();
  ASSERT_FALSE(GameStateController::IsGame());
  s.enemies->AddCubeForDestroy(*a);
  s.enemies->AddCubeForDestroy(*a);
  s.Step();
  EXPECT_FALSE(a.Alive());
  // Bursts follow the queue entries, not the cubes: a was queued twice, so two start at the same
  // place, while a itself is destroyed once and only b remains.
  ASSERT_EQ(s.enemies->deathParticles().size(), 2u);
  EXPECT_EQ(s.enemies->deathParticles()[0]->position(), s.enemies->deathParticles()[1]->position());
  EXPECT_EQ(s.enemies->cubes().size(), 1u);
  // Paused: nothing moves.
  EXPECT_EQ(b->transform().position(), bAt);
}

TEST(EnemyController, WaveCubesAndParticlesDescendThreeTimesAsFastInABossFight) {
  MiniScene s([](GameData& d) {
    Patterns(d, 1);
    d.enemySpeed = 2;
  });
  s.Play();
  s.Step();
  s.enemies->SpawnNewEnemyWave(WaveType::Easy);
  Cube* cube = s.enemies->cubes()[0].get();
  float y0 = cube->transform().position().y;
  s.Step(0.25f);
  EXPECT_FLOAT_EQ(cube->transform().position().y, y0 - 0.5f);
  // Raised by hand, because this scene is built without a LevelStateController.
  LevelStateController::OnChangeWave.Raise(WaveType::Boss);
  s.Step(0.25f);
  // The normal step took 2 x 0.25 = 0.5 and the boss step takes three times that, 1.5, so the cube
  // is 2 below its start.
  EXPECT_FLOAT_EQ(cube->transform().position().y, y0 - 2.f);
  s.enemies->AddCubeForDestroy(*cube);
  s.Step(0.25f);  // destroyed first, then the new particle moves with the boss speed
  ASSERT_EQ(s.enemies->deathParticles().size(), 1u);
  // The burst starts where the cube was, at y0 - 2, and drops its first 1.5 in the same step.
  EXPECT_FLOAT_EQ(s.enemies->deathParticles()[0]->position().y, y0 - 2.f - 1.5f);
}

TEST(EnemyController, LabelsShowLifesShortAndNeverADeadCubesValue) {
  MiniScene s([](GameData& d) { Patterns(d, 2); });
  s.Play();
  s.Step();
  s.enemies->SpawnNewEnemyWave(WaveType::Easy);
  Cube& a = *s.enemies->cubes()[0];
  Cube& b = *s.enemies->cubes()[1];
  a.CurrentLifes = 1500;
  // Below zero, as after a hit larger than the lifes left; the label must turn blank and not read
  // -2.
  b.CurrentLifes = -2;
  s.enemies->AddCubeForDestroy(b);
  // Read b's label after the frame steps, before its destruction at the end of the frame.
  struct Probe : eng::Component {
    eng::Ref<Cube> cube;
    // A value no label has, so an empty result proves that the probe did read the label.
    std::string seen = "unset";
    void LateUpdate() override {
      if (cube) seen = cube->Text->text;
    }
  };
  auto& probe = s.engine.CreateObject("probe").AddComponent<Probe>();
  probe.cube = &b;
  s.Step();
  EXPECT_EQ(a.Text->text, "1.5k");
  EXPECT_EQ(probe.seen, "");
  EXPECT_FALSE(probe.cube.Alive());
}

TEST(EnemyController, FinishedParticlesDropOutAndTheOnesBehindWaitAFrame) {
  MiniScene s([](GameData& d) {
    Patterns(d, 3);
    // Far longer than the few steps here, so the only burst to go is the one destroyed by hand.
    d.deathParticle.lifetime = 10;
  });
  s.Play();
  s.Step();
  s.enemies->SpawnNewEnemyWave(WaveType::Easy);
  auto cubes = s.enemies->cubes();
  for (auto& c : cubes) s.enemies->AddCubeForDestroy(*c);
  s.Step();
  // A copy, so that index 2 still means the third burst after the controller has dropped the first
  // from its own list.
  auto particles = s.enemies->deathParticles();
  ASSERT_EQ(particles.size(), 3u);
  s.engine.Destroy(particles[0]->gameObject());
  float y2 = particles[2]->position().y;
  s.Step();
  EXPECT_EQ(s.enemies->deathParticles().size(), 2u);
  // The third burst lies behind the dropped entry and misses this frame's move; the next step
  // moves it again.
  EXPECT_EQ(particles[2]->position().y, y2);
  s.Step();
  EXPECT_LT(particles[2]->position().y, y2);
}

TEST(EnemyController, AFinishedBurstIsHiddenAndFiredAgainAtTheNextDeath) {
  MiniScene s([](GameData& d) {
    Patterns(d, 1);
    d.deathParticle.lifetime = 0.5f;
  });
  s.Play();
  s.Step();
  s.enemies->SpawnNewEnemyWave(WaveType::Easy);
  s.enemies->AddCubeForDestroy(*s.enemies->cubes()[0]);
  s.Step();
  ASSERT_EQ(s.enemies->deathParticles().size(), 1u);
  eng::Ref<eng::Transform> first = s.enemies->deathParticles()[0];
  // At most 30 steps of 0.25 s, or 7.5 s for a lifetime of 0.5 s, so a burst that never finishes
  // fails the test and does not hang it.
  for (int i = 0; i < 30 && !s.enemies->deathParticles().empty(); ++i) s.Step();
  ASSERT_TRUE(s.enemies->deathParticles().empty());
  ASSERT_TRUE(first.Alive());
  EXPECT_FALSE(first->gameObject().activeSelf());  // kept, out of sight

  s.enemies->SpawnNewEnemyWave(WaveType::Easy);
  Cube* next = s.enemies->cubes()[0].get();
  next->transform().SetPosition({3, 4, 0});
  s.enemies->AddCubeForDestroy(*next);
  s.Step(0.05f);
  ASSERT_EQ(s.enemies->deathParticles().size(), 1u);
  // The same object comes back: the controller takes the hidden burst again instead of making a
  // second one.
  EXPECT_EQ(s.enemies->deathParticles()[0].get(), first.get());
  EXPECT_TRUE(first->gameObject().activeSelf());
  // Only x is compared, since y has already changed by this step's descent.
  EXPECT_NEAR(first->position().x, 3, 1e-4);
  const auto* ps = first->gameObject().GetComponent<eng::ParticleSystem>();
  ASSERT_NE(ps, nullptr);
  EXPECT_TRUE(ps->alive());  // started over
  EXPECT_FALSE(ps->particles().empty());
}

TEST(EnemyController, LastBossCubesQueuedTogetherKillTheBossOnce) {
  MiniScene s(
      [](GameData& d) {
        Patterns(d, 1);
        d.boss.cubes = {{0, 0, EnemyBaseColor::Green}, {1, 0, EnemyBaseColor::Red}, {-1, 0, EnemyBaseColor::Red}};
      },
      true);
  s.Step();
  s.enemies->SpawnNewEnemyWave(WaveType::Easy);
  s.enemies->SpawnBoss();
  // A copy, so the indexes below stay valid while the controller's own list shrinks.
  auto boss = s.enemies->cubesInBoss();
  ASSERT_EQ(boss.size(), 3u);
  s.enemies->AddCubeForDestroy(*boss[0]);
  s.Step();
  // Two of the three cubes are left, so the boss still lives and the level state has not moved.
  EXPECT_EQ(s.level->levelState(), 0);
  s.enemies->AddCubeForDestroy(*boss[1]);
  s.enemies->AddCubeForDestroy(*boss[2]);
  // One cube queued twice while the list empties: three entries for two cubes must still raise the
  // level state by one only.
  s.enemies->AddCubeForDestroy(*boss[2]);
  s.Step();
  EXPECT_EQ(s.level->levelState(), 1);
  EXPECT_TRUE(s.enemies->cubesInBoss().empty());
  EXPECT_EQ(s.enemies->cubes().size(), 1u);  // wave cubes are not part of the boss
  // A further step with the boss list already empty must not count the kill again.
  s.Step();
  EXPECT_EQ(s.level->levelState(), 1);
}
