/*
 * Keeps one constant row per cube kind and finds rows by enumerator, letter or name. Lookups hand
 * out references or pointers into the table, so callers may keep them.
 */
#include "enemies/cube_kinds.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>

namespace game {

namespace {

// Truncates toward zero; a value past the int range stops at its end.
int TruncSaturated(float v) {
  // Converting a float outside the int range is undefined, so large values stop here; the negated
  // test catches NaN too.
  if (!(v < 2147483520.f)) return 2147483647;
  return static_cast<int>(v);
}

// Green grows a little slower than the step count, red much faster, yellow halfway between.
int GreenLifes(float n) { return TruncSaturated(std::pow(n, 0.9f)); }
int RedLifes(float n) { return TruncSaturated(std::pow(n, 1.5f)); }
// The sum is 64-bit because two saturated values would overflow an int. At n = 10, green 7 and red
// 31 give 19.
int YellowLifes(float n) { return static_cast<int>((static_cast<int64_t>(GreenLifes(n)) + RedLifes(n)) / 2); }

constexpr CubeKind kKinds[] = {
    {EnemyBaseColor::Green, 'G', "Green", 0.3f, "cube", 1.f, GreenLifes},
    {EnemyBaseColor::Yellow, 'Y', "Yellow", 0.6f, "cube_yellow", 1.25f, YellowLifes},
    {EnemyBaseColor::Red, 'R', "Red", 1.f, "cube_red", 1.5f, RedLifes},
};
static_assert(std::size(kKinds) == static_cast<size_t>(EnemyBaseColor::Count), "every cube kind needs a row");

// KindOf indexes by enumerator, so a row out of place would hand out another kind's data.
constexpr bool RowsInOrder() {
  for (size_t i = 0; i < std::size(kKinds); ++i)
    if (static_cast<size_t>(kKinds[i].color) != i) return false;
  return true;
}
static_assert(RowsInOrder(), "the rows follow the enumerators' order");

}  // namespace

std::span<const CubeKind> CubeKinds() { return kKinds; }

const CubeKind& KindOf(EnemyBaseColor color) {
  // A negative value becomes a huge index and fails the range test.
  const auto i = static_cast<size_t>(color);
  return i < std::size(kKinds) ? kKinds[i] : kKinds[0];
}

const CubeKind* KindByLetter(char letter) {
  for (const CubeKind& k : kKinds)
    if (k.letter == letter) return &k;
  return nullptr;
}

const CubeKind* KindByName(std::string_view name) {
  for (const CubeKind& k : kKinds)
    if (name == k.name) return &k;
  return nullptr;
}

}  // namespace game
