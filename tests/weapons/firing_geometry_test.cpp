// Front offsets, side fans and bullet damage by grade.
#include <gtest/gtest.h>

#include <cmath>

#include "../support/angles.h"
#include "weapons/bullet_spawn.h"
#include "weapons/direction_calculation.h"
#include "weapons/position_calculation.h"

using game::BulletSpawn;
using game::DirectionCalculation;
using game::PositionCalculation;

using testing_support::AngleOf;

// Checks the arithmetic behind a volley through static functions alone, with no engine or fixture.
// Front offsets number grade + 1, side directions come as grade pairs, and damage depends on base
// and grade. Grades of zero and below are covered for the first two.
TEST(FrontOffsets, GradeGivesEvenlySpacedOffsetsCentredOnTheShip) {
  struct Case {
    int grade;
    std::vector<float> offsets;  // in steps
  };
  const Case cases[] = {
      {-1, {}},
      {0, {0}},
      {1, {-0.5f, 0.5f}},
      {2, {-1, 0, 1}},
      {3, {-1.5f, -0.5f, 0.5f, 1.5f}},
  };
  const float step = 0.35f;
  for (const Case& c : cases) {
    // With step 0.35, grade 2 gives -0.35, 0 and 0.35, while grade 3 has no centre shot and starts
    // at -0.525.
    std::vector<float> got = PositionCalculation::GetPositions(static_cast<float>(c.grade), step);
    ASSERT_EQ(got.size(), c.offsets.size()) << "grade " << c.grade;
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.offsets[i] * step, 1e-6f) << "grade " << c.grade;
  }
}

TEST(SideFans, PairsGoLeftThenRightAndSpacingNeverFallsBelowAThirdOfTheBase) {
  struct Case {
    float base;
    int grade;
    float spacing;  // expected a
  };
  // The expected spacing is base minus grade, held at a third of the base: 15 at grade 5 gives 10,
  // while 6 at grade 5 would give 1 and stays at 2.
  const Case cases[] = {
      {15, 1, 14}, {15, 2, 13}, {15, 5, 10}, {6, 3, 3}, {6, 4, 2}, {6, 5, 2}, {6, 9, 2}, {12, 1, 11},
  };
  for (const Case& c : cases) {
    auto dirs = DirectionCalculation::GetDirections(static_cast<float>(c.grade), c.base);
    ASSERT_EQ(dirs.size(), static_cast<size_t>(2 * c.grade));
    for (int k = 1; k <= c.grade; ++k) {
      // Pair k starts at index 2(k - 1), so pair 2 is entries 2 and 3, at twice the spacing.
      eng::Vec2 left = dirs[static_cast<size_t>(2 * (k - 1))], right = dirs[static_cast<size_t>(2 * (k - 1) + 1)];
      EXPECT_NEAR(AngleOf(left), -c.spacing * static_cast<float>(k), 1e-3f) << "base " << c.base << " grade " << c.grade;
      EXPECT_NEAR(AngleOf(right), c.spacing * static_cast<float>(k), 1e-3f);
      EXPECT_NEAR(left.Length(), 1.f, 1e-6f);
    }
  }
  EXPECT_TRUE(DirectionCalculation::GetDirections(0, 15).empty());
  EXPECT_TRUE(DirectionCalculation::GetDirections(-2, 15).empty());
}

TEST(SideFans, NothingLimitsTheOuterAngleSoWideFansFlyDownward) {
  // Base 30 at grade 10: spacing 20, the outer pair at -/+200 degrees has a negative cosine.
  auto dirs = DirectionCalculation::GetDirections(10, 30);
  ASSERT_EQ(dirs.size(), 20u);
  // The last entry is the right side of pair ten, and x holds the cosine, about -0.94 at 200
  // degrees.
  EXPECT_LT(dirs.back().x, 0.f);
}

TEST(BulletDamage, BaseDamageAndGradeTable) {
  // Rows are bases 1 to 3, columns grades 0 to 5. The values fit base x (1 + grade / 2) with
  // halves going up: base 3 at grade 1 is 4.5, so 5.
  const int table[3][6] = {{1, 2, 2, 3, 3, 4}, {2, 3, 4, 5, 6, 7}, {3, 5, 6, 8, 9, 11}};
  for (int b = 1; b <= 3; ++b)
    for (int g = 0; g <= 5; ++g)
      EXPECT_EQ(BulletSpawn::DamageForGrade(static_cast<float>(b), g), table[b - 1][g]) << "base " << b << " grade " << g;
  // Truncated, and held at the int range instead of overflowing.
  EXPECT_EQ(BulletSpawn::DamageForGrade(1.9f, 0), 1);
  // The base alone fits an int; grade 4 triples it to 6e9, which does not.
  EXPECT_EQ(BulletSpawn::DamageForGrade(2e9f, 4), 2147483647);
}
