// Turns the browser's pointer events, which arrive at any moment, into the engine's per-frame
// input state: touches with their phases, the mouse button's edges, keys pressed.
//
// Nothing is lost between frames: a tap that goes down and up before the next frame still shows
// as Began in one frame and Ended in the next, and a quick mouse click as a press then a release.
// Positions are screen pixels from the bottom-left, y up. No browser code here, so it is tested
// natively.
#pragma once

#include <string>
#include <vector>

#include "platform/input.h"

namespace eng {

enum class PointerEvent { TouchStart, TouchMove, TouchEnd, TouchCancel, MouseDown, MouseMove, MouseUp };

class PointerInput {
 public:
  void Push(PointerEvent kind, int id, Vec2 screen);
  void PushKey(std::string name) { keys_.push_back(std::move(name)); }
  // Writes one frame's input into `in` (touches, mouse, keys; isMobile is left alone).
  void Fill(InputState& in);
  bool anyFingerDown() const;

 private:
  struct Finger {
    int id;
    Vec2 pos, lastPos;
    bool fresh = true;   // its Began is not delivered yet
    bool lifted = false;
    bool canceled = false;
    bool done = false;   // its end is delivered
  };
  Finger* Live(int id);
  std::vector<Finger> fingers_;  // in the order they went down
  Vec2 mousePos_;
  bool mouseHeld_ = false;       // the button as it is now
  bool mouseShownHeld_ = false;  // as the last frame showed it
  bool pressed_ = false, released_ = false;
  std::vector<std::string> keys_;
};

}  // namespace eng
