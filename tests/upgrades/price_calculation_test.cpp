// Doubling upgrade prices and spin prices, held at the largest int once they outgrow it.
#include <gtest/gtest.h>

#include "upgrades/price_calculation.h"

using game::PriceCalculation;

// Checks both price formulas from their first values to the last that fits an int, and then beyond
// it.
TEST(Prices, UpgradePriceDoublesPerLevelUpToTheIntLimit) {
  // Wider than int because the loop doubles once more after level 22, to 4194304000.
  long long expected = 1000;
  for (int level = 1; level <= 22; ++level, expected *= 2)
    EXPECT_EQ(PriceCalculation::GetMainUpgradePrice(level), expected) << "level " << level;
  EXPECT_EQ(PriceCalculation::GetMainUpgradePrice(22), 2097152000);
  EXPECT_EQ(PriceCalculation::GetMainUpgradePrice(23), 2147483647);
  EXPECT_EQ(PriceCalculation::GetMainUpgradePrice(200), 2147483647);
  // One level below the first halves the price.
  EXPECT_EQ(PriceCalculation::GetMainUpgradePrice(0), 500);
}

TEST(Prices, SpinPriceGrowsTenfoldUpToTheIntLimit) {
  const int want[] = {100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};
  for (int count = 0; count <= 7; ++count) EXPECT_EQ(PriceCalculation::GetSpinPrice(count), want[count]);
  // Ten times the last price in the table is 10000000000, too large for an int.
  EXPECT_EQ(PriceCalculation::GetSpinPrice(8), 2147483647);
  EXPECT_EQ(PriceCalculation::GetSpinPrice(40), 2147483647);
}
