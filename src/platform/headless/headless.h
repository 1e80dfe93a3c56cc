// Front end with no screen: drives the engine's frame with chosen frame times and scripted
// input. Pointer positions are screen pixels from the bottom-left, y up.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/engine.h"

namespace eng {

class Headless {
 public:
  Headless(Engine& e, int width = 1080, int height = 1920);

  // One frame of `dt` seconds with the input scripted so far.
  void Step(float dt = 1.f / 60.f);
  // Frames of `dt` until `seconds` have passed (at least one).
  void Run(float seconds, float dt = 1.f / 60.f);
  // Frames until cond() holds or maxSeconds pass; returns whether it held.
  bool RunUntil(const std::function<bool()>& cond, float maxSeconds, float dt = 1.f / 60.f);

  // Mouse: the button state for the next frames (down/up edges are derived).
  void MouseMove(Vec2 screen);
  void MouseDown(Vec2 screen);
  void MouseUp();
  // Touches: a finger goes down, moves, lifts (phases are derived per frame).
  void TouchDown(int finger, Vec2 screen);
  void TouchMove(int finger, Vec2 screen);
  void TouchUp(int finger);
  void SetMobile(bool mobile) { engine_.input().isMobile = mobile; }
  // A key pressed in the next frame only.
  void PressKey(const std::string& key);

  // A full click on a button: press in one frame, release in the next.
  void Click(const Button& b, float dt = 1.f / 60.f);
  void ClickAt(Vec2 screen, float dt = 1.f / 60.f);
  static Vec2 CentreOf(const Button& b);

  Engine& engine() { return engine_; }

 private:
  struct Finger {
    Vec2 pos, lastPos;
    bool down = true, up = false, fresh = true;
  };
  Engine& engine_;
  bool mouseHeld_ = false, mouseWasHeld_ = false;
  Vec2 mousePos_;
  std::vector<std::pair<int, Finger>> fingers_;  // in the order they went down
  std::vector<std::string> keys_;
};

}  // namespace eng
