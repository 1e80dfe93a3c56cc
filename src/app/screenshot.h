// `cubefall screenshot`: renders a chosen moment of the game to a PNG with no display.
#pragma once

namespace app {
// argv[0] is "screenshot".
int ScreenshotMain(int argc, char** argv);
}  // namespace app
