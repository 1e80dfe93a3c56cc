// The game's icon, drawn with the look: a red cube with a count on it, as cubes come down in play.
// The window, the installed icons and the web app's icons are all this one picture.
#pragma once

#include "platform/draw_list.h"

namespace app {

// A size x size picture on a clear background; the look's shapes must be registered.
eng::DrawList GameIcon(int size);
// The same cube on the game's background to every edge, inside the middle 80% circle that a
// phone's mask (a circle, a squircle, a rounded square) always keeps: the web app's maskable icon.
eng::DrawList MaskableIcon(int size);

}  // namespace app
