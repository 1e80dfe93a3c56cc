// The page's input events, as the page hands them over (a kind, an id, a position in screen
// pixels from the bottom-left, y up), fed into the shared input accumulator. No browser code
// here, so it is built and tested natively.
#pragma once

#include "platform/input_accumulator.h"

namespace eng {

// The kinds in the page's numbering (web/js/input.js).
enum class PageEvent { TouchStart, TouchMove, TouchEnd, TouchCancel, MouseDown, MouseMove, MouseUp, Key };

// A key event's id is its character code; the mouse is the left button. Unknown kinds are
// ignored.
void FeedPageEvent(InputAccumulator& in, int kind, int id, Vec2 screen);

}  // namespace eng
