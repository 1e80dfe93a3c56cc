#pragma once

#include <cstdint>

namespace game {

// Indexes the boss templates.
enum class BossType : int32_t { Sphere = 0 };

}  // namespace game
