// The ship with its turret group and star layers, and the bullet controller with its
// firing patterns and bullet templates.
#pragma once

#include "platform/engine.h"
#include "platform/render.h"

namespace game {

struct GameData;

void BuildPlayerObjects(eng::Engine& engine, const GameData& data);

}  // namespace game
