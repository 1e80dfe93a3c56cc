// Waves built from patterns: places, lifes by colour and wave count, the boss.
#include <gtest/gtest.h>

#include "mini_scene.h"

using namespace game;
using testing_support::MiniScene;

namespace {
// One slot of each colour, side by side in one row. Patterns list them as G, Y, R, so the expected
// lifes read green, yellow, red.
const EnemyData G{0, 0, EnemyBaseColor::Green}, Y{1, 0, EnemyBaseColor::Yellow}, R{2, 0, EnemyBaseColor::Red};

// Gives each set exactly one pattern, so a draw from a set has only one possible result. An
// argument left out still puts in a pattern, one without slots, rather than leaving the set empty.
void OnePatternEach(GameData& d, Pattern easy, Pattern normal = {}, Pattern boss = {}) {
  d.easyPatterns.Patterns = {std::move(easy)};
  d.normalPatterns.Patterns = {std::move(normal)};
  d.bossPatterns.Patterns = {std::move(boss)};
}

// Keeps the order in which the cubes were returned, so comparing the lists checks the order as
// well as the values.
std::vector<int> Lifes(const std::vector<eng::Ref<Cube>>& cubes) {
  std::vector<int> out;
  for (auto& c : cubes) out.push_back(c->CurrentLifes);
  return out;
}
}  // namespace

TEST(EnemySpawn, LifesGrowWithEveryWaveBuiltIncludingEmptyOnes) {
  MiniScene s([](GameData& d) { OnePatternEach(d, {{G, Y, R}}, {}); });
  auto first = s.spawn->Spawn(WaveType::Easy);
  EXPECT_EQ(Lifes(first), (std::vector<int>{1, 1, 2}));
  // An empty pattern is an empty wave but still a step harder.
  EXPECT_TRUE(s.spawn->Spawn(WaveType::Normal).empty());
  // 3, 5, 8 are the values of step 3. Had the empty wave not counted, this would be step 2 with 2,
  // 3, 5.
  EXPECT_EQ(Lifes(s.spawn->Spawn(WaveType::Easy)), (std::vector<int>{3, 5, 8}));
  for (auto& c : first) EXPECT_EQ(c->Lifes, c->CurrentLifes);
  EXPECT_EQ(first[2]->baseColor, EnemyBaseColor::Red);
}

TEST(EnemySpawn, SlotsArePlacedFromTheCentreLineAboveTheView) {
  MiniScene s([](GameData& d) {
    // A size other than 1 shows that slot coordinates are counted in cubes: x -1.5 lands at -3,
    // and a slot 2 rows up sits 4 units higher.
    d.cubeSize = 2;
    OnePatternEach(d, {{{0, 0, EnemyBaseColor::Green}, {-1.5f, 2, EnemyBaseColor::Red}}});
  });
  auto cubes = s.spawn->Spawn(WaveType::Easy);
  ASSERT_EQ(cubes.size(), 2u);
  // View 20 high around y = 0: the spawn line is 7% of it above the top edge.
  EXPECT_FLOAT_EQ(cubes[0]->transform().position().x, 0);
  // The top edge is at 10 and 7% of 20 is 1.4, hence 11.4. The second cube adds its 4 units and
  // gets 15.4.
  EXPECT_NEAR(cubes[0]->transform().position().y, 11.4f, 1e-4f);
  EXPECT_FLOAT_EQ(cubes[1]->transform().position().x, -3);
  EXPECT_NEAR(cubes[1]->transform().position().y, 15.4f, 1e-4f);
}

TEST(EnemySpawn, EachWaveTypeDrawsFromItsOwnSet) {
  MiniScene s([](GameData& d) { OnePatternEach(d, {{G}}, {{G, G}}, {{G, G, G}}); });
  EXPECT_EQ(s.spawn->Spawn(WaveType::Easy).size(), 1u);
  EXPECT_EQ(s.spawn->Spawn(WaveType::Normal).size(), 2u);
  EXPECT_EQ(s.spawn->Spawn(WaveType::Boss).size(), 3u);
  // Win and Defauld have no set of their own and draw from the normal one, hence two cubes.
  EXPECT_EQ(s.spawn->Spawn(WaveType::Win).size(), 2u);
  EXPECT_EQ(s.spawn->Spawn(WaveType::Defauld).size(), 2u);
}

TEST(EnemySpawn, BossTakesTheLastWavesLifesWithoutAStep) {
  MiniScene s([](GameData& d) {
    OnePatternEach(d, {{G}});
    d.boss.cubes = {{0, 0, EnemyBaseColor::Green}, {1, 0, EnemyBaseColor::Yellow}, {-1, 0, EnemyBaseColor::Red}};
  });
  for (int i = 0; i < 10; ++i) s.spawn->Spawn(WaveType::Easy);
  auto boss = s.spawn->SpawnBoss(BossType::Sphere);
  // The step 10 values, in the order of the boss's cubes. A step of its own would have moved the
  // boss on to step 11.
  EXPECT_EQ(Lifes(boss), (std::vector<int>{8, 22, 36}));
  for (auto& c : boss) EXPECT_TRUE(c->IsBoss);
  EXPECT_EQ(s.spawn->step(), 10);
  s.spawn->Spawn(WaveType::Easy);
  EXPECT_EQ(s.spawn->step(), 11);
  // The boss's root sits on the centre line, 10% of the view height above the top.
  eng::Transform* root = boss[0]->transform().parent();
  // Stops the test here on null, since the next lines read through the pointer.
  ASSERT_NE(root, nullptr);
  EXPECT_NEAR(root->position().y, 12.f, 1e-4f);
  EXPECT_FLOAT_EQ(root->position().x, 0);
}
