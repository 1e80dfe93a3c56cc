#include "platform/web/pointer_input.h"

#include <algorithm>

namespace eng {

PointerInput::Finger* PointerInput::Live(int id) {
  for (auto it = fingers_.rbegin(); it != fingers_.rend(); ++it)
    if (it->id == id && !it->lifted) return &*it;
  return nullptr;
}

bool PointerInput::anyFingerDown() const {
  return std::any_of(fingers_.begin(), fingers_.end(), [](const Finger& f) { return !f.lifted; });
}

void PointerInput::Push(PointerEvent kind, int id, Vec2 screen) {
  switch (kind) {
    case PointerEvent::TouchStart:
      if (Finger* f = Live(id)) f->lifted = true;  // a lost end: the browser reuses the id
      fingers_.push_back(Finger{id, screen, screen});
      break;
    case PointerEvent::TouchMove:
      if (Finger* f = Live(id)) f->pos = screen;
      break;
    case PointerEvent::TouchEnd:
    case PointerEvent::TouchCancel:
      if (Finger* f = Live(id)) {
        f->pos = screen;
        f->lifted = true;
        f->canceled = kind == PointerEvent::TouchCancel;
      }
      break;
    case PointerEvent::MouseDown:
      mousePos_ = screen;
      if (!mouseHeld_) pressed_ = true;
      mouseHeld_ = true;
      break;
    case PointerEvent::MouseMove:
      mousePos_ = screen;
      break;
    case PointerEvent::MouseUp:
      mousePos_ = screen;
      if (mouseHeld_) released_ = true;
      mouseHeld_ = false;
      break;
  }
}

void PointerInput::Fill(InputState& in) {
  in.touches.clear();
  for (Finger& f : fingers_) {
    Touch t;
    t.fingerId = f.id;
    if (f.fresh) {
      // Began first, even for a finger already lifted: its Ended follows next frame.
      t.phase = TouchPhase::Began;
      t.position = f.lastPos;
      f.fresh = false;
    } else {
      t.position = f.pos;
      if (f.lifted)
        t.phase = f.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
      else
        t.phase = f.pos == f.lastPos ? TouchPhase::Stationary : TouchPhase::Moved;
      f.lastPos = f.pos;
      f.done = f.lifted;
    }
    in.touches.push_back(t);
  }
  std::erase_if(fingers_, [](const Finger& f) { return f.done; });

  in.mousePosition = mousePos_;
  in.mouseDown[0] = in.mouseUp[0] = false;
  if (pressed_ && !mouseShownHeld_) {
    in.mouseDown[0] = true;
    mouseShownHeld_ = true;
    pressed_ = false;
    if (mouseHeld_) released_ = false;  // a release before a new press is superseded
  } else if (released_ && mouseShownHeld_) {
    in.mouseUp[0] = true;
    mouseShownHeld_ = false;
    released_ = false;
  } else {
    pressed_ = released_ = false;
    mouseShownHeld_ = mouseHeld_;
  }
  in.mouseHeld[0] = mouseShownHeld_;

  in.keysDown = std::move(keys_);
  keys_.clear();
}

}  // namespace eng
