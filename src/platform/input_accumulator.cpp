/*
 * Keeps raw events as small state machines, one per finger and one per button, which Fill advances
 * by one step a frame. The event methods only record what happened; Fill decides what this frame
 * shows and holds back the rest. A finger therefore stays in the list until its end is delivered,
 * and a button keeps both its real state and the state last shown.
 */
#include "platform/input_accumulator.h"

#include <algorithm>

namespace eng {

std::string KeyName(int code) {
  switch (code) {
    case 8: return "backspace";
    case 9: return "tab";
    case 13: return "return";
    case 27: return "escape";
    case 32: return "space";
    default: break;
  }
  if (code >= 'A' && code <= 'Z') code += 'a' - 'A';
  if (code > 32 && code < 127) return std::string(1, static_cast<char>(code));
  return "";
}

InputAccumulator::Finger* InputAccumulator::Live(int id) {
  // Skips lifted fingers: one with the same id may still be waiting for its end to be delivered,
  // and later events must not touch it.
  for (auto it = fingers_.rbegin(); it != fingers_.rend(); ++it)
    if (it->id == id && !it->lifted) return &*it;
  return nullptr;
}

bool InputAccumulator::anyFingerDown() const {
  return std::any_of(fingers_.begin(), fingers_.end(), [](const Finger& f) { return !f.lifted; });
}

void InputAccumulator::PointerDown(int id, Vec2 screen) {
  if (Finger* f = Live(id)) f->lifted = true;  // its end was lost
  fingers_.push_back(Finger{id, screen, screen});
}

void InputAccumulator::PointerMove(int id, Vec2 screen) {
  if (Finger* f = Live(id)) f->pos = screen;
}

void InputAccumulator::Lift(int id, const Vec2* screen, bool canceled) {
  if (Finger* f = Live(id)) {
    if (screen) f->pos = *screen;
    f->lifted = true;
    f->canceled = canceled;
  }
}

void InputAccumulator::PointerUp(int id, Vec2 screen) { Lift(id, &screen, false); }
void InputAccumulator::PointerCancel(int id, Vec2 screen) { Lift(id, &screen, true); }
void InputAccumulator::PointerUp(int id) { Lift(id, nullptr, false); }
void InputAccumulator::PointerCancel(int id) { Lift(id, nullptr, true); }

void InputAccumulator::MouseDown(int button, Vec2 screen) {
  mousePos_ = screen;
  if (button < 0 || button >= 3) return;
  MouseButton& b = buttons_[button];
  // A repeated down event for a held button is not a new press.
  if (!b.held) b.pressed = true;
  b.held = true;
}

void InputAccumulator::MouseMove(Vec2 screen) { mousePos_ = screen; }

void InputAccumulator::MouseUp(int button, Vec2 screen) {
  mousePos_ = screen;
  MouseUp(button);
}

void InputAccumulator::MouseUp(int button) {
  if (button < 0 || button >= 3) return;
  MouseButton& b = buttons_[button];
  if (b.held) b.released = true;
  b.held = false;
}

void InputAccumulator::Key(const std::string& name) {
  if (!name.empty()) keys_.push_back(name);
}

void InputAccumulator::Fill(InputState& in) {
  in.focusLost = focusLost_;
  focusLost_ = false;
  in.touches.clear();
  for (Finger& f : fingers_) {
    Touch t;
    t.fingerId = f.id;
    if (f.fresh) {
      // Began first, even for a finger already lifted: its end follows next frame.
      t.phase = TouchPhase::Began;
      // Where it went down; a move since then stays in pos and shows next frame.
      t.position = f.lastPos;
      f.fresh = false;
    } else {
      t.position = f.pos;
      if (f.lifted)
        t.phase = f.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
      else
        t.phase = f.pos == f.lastPos ? TouchPhase::Stationary : TouchPhase::Moved;
      f.lastPos = f.pos;
      // Set only once Began has been shown, so a finger lifted at once survives the erase below
      // for one more frame.
      f.done = f.lifted;
    }
    in.touches.push_back(t);
  }
  std::erase_if(fingers_, [](const Finger& f) { return f.done; });

  in.mousePosition = mousePos_;
  for (int i = 0; i < 3; ++i) {
    MouseButton& b = buttons_[i];
    in.mouseDown[i] = in.mouseUp[i] = false;
    // A press waits while the last frame still showed the button held: a release and new press
    // between frames give mouseUp now and mouseDown next frame.
    if (b.pressed && !b.shownHeld) {
      in.mouseDown[i] = true;
      b.shownHeld = true;
      b.pressed = false;
      if (b.held) b.released = false;  // a release before this press is superseded
    } else if (b.released && b.shownHeld) {
      in.mouseUp[i] = true;
      b.shownHeld = false;
      b.released = false;
    } else {
      b.pressed = b.released = false;
      b.shownHeld = b.held;
    }
    in.mouseHeld[i] = b.shownHeld;
  }

  in.keysDown = std::move(keys_);
  // A moved-from vector has unspecified contents; clearing makes it surely empty.
  keys_.clear();
}

}  // namespace eng
