// `cubefall`: the game in a window.
#pragma once

namespace app {
// argv[0] is the program.
int PlayMain(int argc, char** argv);
}  // namespace app
