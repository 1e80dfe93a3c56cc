// Pure tables: the short number format and the lifes of new cubes per wave.
#include <gtest/gtest.h>

#include <climits>

#include "enemies/enemy_lifes_in_level.h"
#include "enemies/int_value_data_converter.h"
#include "platform/engine.h"

using namespace game;

TEST(ShortNumberFormat, Table) {
  // Digits are cut, not rounded: 1999 gives 1.9k, and 999999 stays 999.9k instead of becoming
  // 1000k. A zero decimal is dropped, so 1050 gives 1k. Negative numbers are written out in full
  // at any size.
  const std::pair<int, const char*> cases[] = {
      {0, "0"},       {999, "999"},         {-5, "-5"},         {-1500, "-1500"},     {1000, "1k"},
      {1050, "1k"},   {1100, "1.1k"},       {1999, "1.9k"},     {12345, "12.3k"},     {999999, "999.9k"},
      {1000000, "1m"}, {1500000, "1.5m"},   {1099999, "1m"},    {12000000, "12m"},    {1000000000, "1b"},
      {INT_MAX, "2.1b"}, {INT_MIN, "-2147483648"},
  };
  for (auto& [in, out] : cases) EXPECT_EQ(IntValueDataConverter::GetShortedValue(in), out) << in;
}

TEST(EnemyLifes, ValuesPerWave) {
  struct Row {
    int step, green, yellow, red;
  };
  const Row rows[] = {{1, 1, 1, 2},   {2, 2, 3, 5},    {3, 3, 5, 8},    {4, 4, 7, 11},   {5, 5, 9, 14},
                      {6, 5, 11, 18}, {7, 6, 14, 22},  {8, 7, 17, 27},  {9, 7, 19, 31},  {10, 8, 22, 36},
                      {20, 15, 55, 96}, {30, 21, 96, 172}};
  eng::Engine e;
  auto& lifes = e.CreateObject("l").AddComponent<EnemyLifesInLevel>();
  EXPECT_EQ(lifes.GetLifeForColor(EnemyBaseColor::Red), 0);  // before the first wave
  for (const Row& r : rows) {
    // The getter takes no step: it answers from the latest calculation, so this call has to come
    // before the three checks of its row.
    lifes.CalculationCurrentLifeValues(r.step);
    EXPECT_EQ(lifes.GetLifeForColor(EnemyBaseColor::Green), r.green) << r.step;
    EXPECT_EQ(lifes.GetLifeForColor(EnemyBaseColor::Yellow), r.yellow) << r.step;
    EXPECT_EQ(lifes.GetLifeForColor(EnemyBaseColor::Red), r.red) << r.step;
  }
  // A colour value of 7 is answered as Green, which is 21 here because the last row calculated was
  // step 30.
  EXPECT_EQ(lifes.GetLifeForColor(static_cast<EnemyBaseColor>(7)), lifes.GetLifeForColor(EnemyBaseColor::Green));
  // Far past any level: the values stop at the int range instead of wrapping.
  lifes.CalculationCurrentLifeValues(INT_MAX);
  EXPECT_EQ(lifes.GetLifeForColor(EnemyBaseColor::Red), INT_MAX);
  // A sum that wrapped past the int range could come out negative, which this check would catch.
  EXPECT_GT(lifes.GetLifeForColor(EnemyBaseColor::Yellow), 0);
}
