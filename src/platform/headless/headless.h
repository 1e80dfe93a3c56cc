// Front end with no screen: drives the engine's frame with chosen frame times and scripted
// input. Pointer positions are screen pixels from the bottom-left, y up. The smallest front end
// (front_end.h): a fixed screen size, input and the frame loop; it draws nothing and is silent.
#pragma once

#include <string>
#include <vector>

#include "platform/front_end.h"

namespace eng {

class Headless : public FrontEnd {
 public:
  explicit Headless(Engine& e, int width = 1080, int height = 1920);

  // One frame of `dt` seconds with the input scripted so far.
  void Step(float dt = 1.f / 60.f);
  // Frames of `dt` until `seconds` have passed (at least one).
  void Run(float seconds, float dt = 1.f / 60.f);
  // Frames until cond() holds or maxSeconds pass; returns whether it held. `beforeFrame`, if
  // given, scripts each frame's input (a pilot at the controls).
  bool RunUntil(const std::function<bool()>& cond, float maxSeconds, float dt = 1.f / 60.f,
                const std::function<void(float dt)>& beforeFrame = {});

  // Raw input before the next frame, with the same rules as every front end's (see
  // input_accumulator.h): a press and a release before one frame still show both.
  void MouseMove(Vec2 screen) { input().MouseMove(screen); }
  void MouseDown(Vec2 screen) { input().MouseDown(0, screen); }
  void MouseUp() { input().MouseUp(0); }
  void TouchDown(int finger, Vec2 screen) { input().PointerDown(finger, screen); }
  void TouchMove(int finger, Vec2 screen) { input().PointerMove(finger, screen); }
  void TouchUp(int finger) { input().PointerUp(finger); }
  void TouchCancel(int finger) { input().PointerCancel(finger); }
  // A key pressed in the next frame only.
  void PressKey(const std::string& key) { input().Key(key); }
  void LoseFocus() { input().FocusLost(); }

  // A full click on a button: press in one frame, release in the next.
  void Click(const Button& b, float dt = 1.f / 60.f);
  void ClickAt(Vec2 screen, float dt = 1.f / 60.f);
  static Vec2 CentreOf(const Button& b);
};

}  // namespace eng
