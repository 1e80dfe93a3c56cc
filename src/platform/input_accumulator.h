// Turns raw input events, which arrive at any moment between frames, into each frame's input
// state. Every front end feeds one of these and keeps no input rules of its own.
//
// Nothing is lost between frames:
//   - a finger that goes down and up before the next frame shows Began in one frame (where it
//     went down) and Ended (or Canceled) in the next (where it lifted);
//   - a mouse click inside one frame shows as a press in one frame and a release in the next;
//     a release and a new press inside one frame show as a release, then a press;
//   - a finger id that goes down again before its end arrived ends the old finger and starts a
//     new one (browsers reuse ids after a lost end).
// Positions are screen pixels from the bottom-left, y up: front ends convert before feeding.
#pragma once

#include <string>
#include <vector>

#include "platform/input.h"

namespace eng {

// The game's name for a key from its character code: letters and digits as themselves (lower
// case), 27 "escape", 32 "space", 13 "return", 8 "backspace", 9 "tab", other printable ASCII as
// itself; "" for codes the game has no name for. Front ends translate their own key codes to
// these character codes first.
std::string KeyName(int code);

class InputAccumulator {
 public:
  void PointerDown(int id, Vec2 screen);
  void PointerMove(int id, Vec2 screen);
  void PointerUp(int id, Vec2 screen);
  void PointerCancel(int id, Vec2 screen);
  void PointerUp(int id);  // where the finger is
  void PointerCancel(int id);
  // Buttons: 0 left, 1 right, 2 middle.
  void MouseDown(int button, Vec2 screen);
  void MouseMove(Vec2 screen);
  void MouseUp(int button, Vec2 screen);
  void MouseUp(int button);  // where the mouse is
  void Key(const std::string& name);
  void FocusLost() { focusLost_ = true; }

  // Writes one frame's input into `in` (touches, mouse, keys, focus; isMobile is left alone).
  void Fill(InputState& in);

  bool anyFingerDown() const;
  bool mouseHeld(int button = 0) const { return button >= 0 && button < 3 && buttons_[button].held; }
  Vec2 mousePosition() const { return mousePos_; }

 private:
  struct Finger {
    int id;
    Vec2 pos, lastPos;
    bool fresh = true;  // its Began is not delivered yet
    bool lifted = false;
    bool canceled = false;
    bool done = false;  // its end is delivered
  };
  struct MouseButton {
    bool held = false;       // as it is now
    bool shownHeld = false;  // as the last frame showed it
    bool pressed = false, released = false;
  };
  Finger* Live(int id);
  void Lift(int id, const Vec2* screen, bool canceled);

  std::vector<Finger> fingers_;  // in the order they went down
  Vec2 mousePos_;
  MouseButton buttons_[3];
  std::vector<std::string> keys_;
  bool focusLost_ = false;
};

}  // namespace eng
