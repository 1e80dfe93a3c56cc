/*
 * Turns one page event into the matching accumulator call; id names the pointer for touches, the
 * character for keys, and is unused for the mouse.
 */
#include "platform/web/pointer_input.h"

namespace eng {

void FeedPageEvent(InputAccumulator& in, int kind, int id, Vec2 screen) {
  switch (static_cast<PageEvent>(kind)) {
    case PageEvent::TouchStart: in.PointerDown(id, screen); break;
    case PageEvent::TouchMove: in.PointerMove(id, screen); break;
    case PageEvent::TouchEnd: in.PointerUp(id, screen); break;
    case PageEvent::TouchCancel: in.PointerCancel(id, screen); break;
    case PageEvent::MouseDown: in.MouseDown(0, screen); break;
    case PageEvent::MouseMove: in.MouseMove(screen); break;
    case PageEvent::MouseUp: in.MouseUp(0, screen); break;
    case PageEvent::Key: in.Key(KeyName(id)); break;
    // PageEvent is stored as an int, so casting an unknown number is well defined and lands here.
    default: break;
  }
}

}  // namespace eng
