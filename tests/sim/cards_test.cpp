// The steady bot's choice among upgrade cards: the one that adds the most fire power.
#include <gtest/gtest.h>

#include "app/sim/cards.h"

using app::sim::BestCard;
using app::sim::FirePower;
using app::sim::Grades;

namespace {
enum { Damage, SpawnRate, Front, Side, Bounce, Turret };
Grades With(std::initializer_list<int> kinds) {
  Grades g;
  for (int k : kinds) ++g.taken[static_cast<size_t>(k)];
  return g;
}
}  // namespace

TEST(Cards, ANewPlayerFiresTwoDamageASecond) {
  EXPECT_FLOAT_EQ(FirePower(Grades{}), 2.f);
  Grades bought;
  bought.damageLevel = 2;
  bought.speedLevel = 3;  // damage 2 every 0.25 s
  EXPECT_FLOAT_EQ(FirePower(bought), 8.f);
}

TEST(Cards, TakesWhatAddsMostToWhatTheLevelHasGiven) {
  struct Case {
    const char* what;
    Grades grades;
    std::array<int, 3> offer;
    int pick;
  };
  const Case cases[] = {
      {"turrets outshoot one more damage", {}, {Damage, SpawnRate, Turret}, 2},
      {"damage doubles a new player's bullets", {}, {SpawnRate, Damage, Side}, 1},
      // Damage grade 2 gives the same damage as grade 1 at base damage 1.
      {"a second damage card adds nothing", With({Damage}), {Damage, SpawnRate, Bounce}, 2},
      {"bounce twice adds nothing", With({Bounce}), {Bounce, SpawnRate, Bounce}, 1},
      {"a card the bot cannot read is passed over", {}, {-1, SpawnRate, -1}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(BestCard(c.offer, c.grades), c.pick);
  }
}
