// The game's pictures: registers every shape name the scenes use with the engine's shape
// registry, drawn from the draw list's primitives so that every front end shows the same game.
#pragma once

namespace game {
void RegisterLook();
}  // namespace game
