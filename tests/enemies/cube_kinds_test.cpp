// The cube kinds' table: each kind is told apart in the level data, has a look, and sits on its
// own part of the colour gradient.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "enemies/cube_kinds.h"
#include "platform/render.h"
#include "scenes/look.h"

using game::CubeKind;

TEST(CubeKinds, EachKindHasItsOwnLetterNameAndBandAndALookThatIsDrawn) {
  game::RegisterLook();
  std::set<char> letters;
  std::set<std::string> names;
  float below = 0;
  for (const CubeKind& k : game::CubeKinds()) {
    SCOPED_TRACE(k.name);
    EXPECT_TRUE(letters.insert(k.letter).second);
    EXPECT_TRUE(names.insert(k.name).second);
    EXPECT_NE(k.letter, '.');  // a gap in a pattern's rows
    EXPECT_NE(k.letter, ' ');
    EXPECT_EQ(game::KindByLetter(k.letter), &k);
    EXPECT_EQ(game::KindByName(k.name), &k);
    EXPECT_EQ(&game::KindOf(k.color), &k);
    EXPECT_TRUE(eng::ShapeRegistry::Has(k.shape)) << k.shape;
    // Bands climb the gradient in the table's order, so a cube's colour says its kind.
    EXPECT_GT(k.bandTop, below);
    EXPECT_LE(k.bandTop, 1.f);
    below = k.bandTop;
    EXPECT_GE(k.lifes(1), 1);
    EXPECT_GE(k.lifes(50), k.lifes(1));
  }
  EXPECT_EQ(game::KindByLetter('.'), nullptr);
  EXPECT_EQ(game::KindByName("Blue"), nullptr);
}
