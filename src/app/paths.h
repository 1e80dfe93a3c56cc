// The font the desktop front end draws text with, found on the machine the game runs on.
#pragma once

#include <string>

namespace app {

// `given` (--font) if not empty, else $CUBEFALL_FONT_PATH, else fontconfig's file for the look's
// typeface. Empty when none of them gives a file (the caller says so).
std::string FindFont(const std::string& given);

}  // namespace app
