// A scene that shows every shape of the look at once: for tuning colours and sizes by eye
// (`cubefall screenshot --scene shapes`) and for the render tests.
#pragma once

#include "platform/engine.h"

namespace app {
// Registers the sheet as scene 0, "shapes".
void RegisterLookSheet(eng::Engine& engine);
}  // namespace app
