// The kinds of wave cube, and all that differs between them, in one table (cube_kinds.cpp):
// a new kind is an enumerator here, a row there, and its look.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace game {

// Count stays last: the table is checked against it when it compiles.
enum class EnemyBaseColor : int32_t { Green = 0, Yellow = 1, Red = 2, Count };

struct CubeKind {
  EnemyBaseColor color;
  char letter;            // its cell in a pattern's rows
  const char* name;       // its "BaseColor" in a listed cube
  float bandTop;          // where on the colour gradient it stands at full lifes (0..1)
  const char* shape;      // its look; the mark on it tells the band without its colour
  float popPitch;         // the pitch of its pop when destroyed
  int (*lifes)(float n);  // a new cube's lifes at step n of the level (n >= 1)
};

std::span<const CubeKind> CubeKinds();
// The kind's row; a value outside the kinds reads as the first kind.
const CubeKind& KindOf(EnemyBaseColor color);
// Null when no kind has that letter or name.
const CubeKind* KindByLetter(char letter);
const CubeKind* KindByName(std::string_view name);

}  // namespace game
