// Front end with no screen: drives the engine's frame with chosen frame times and scripted
// input. Pointer positions are screen pixels from the bottom-left, y up.
#pragma once

#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/input_accumulator.h"

namespace eng {

class Headless {
 public:
  Headless(Engine& e, int width = 1080, int height = 1920);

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
  void MouseMove(Vec2 screen) { input_.MouseMove(screen); }
  void MouseDown(Vec2 screen) { input_.MouseDown(0, screen); }
  void MouseUp() { input_.MouseUp(0); }
  void TouchDown(int finger, Vec2 screen) { input_.PointerDown(finger, screen); }
  void TouchMove(int finger, Vec2 screen) { input_.PointerMove(finger, screen); }
  void TouchUp(int finger) { input_.PointerUp(finger); }
  void TouchCancel(int finger) { input_.PointerCancel(finger); }
  void SetMobile(bool mobile) { engine_.input().isMobile = mobile; }
  // A key pressed in the next frame only.
  void PressKey(const std::string& key) { input_.Key(key); }
  InputAccumulator& input() { return input_; }

  // A full click on a button: press in one frame, release in the next.
  void Click(const Button& b, float dt = 1.f / 60.f);
  void ClickAt(Vec2 screen, float dt = 1.f / 60.f);
  static Vec2 CentreOf(const Button& b);

  Engine& engine() { return engine_; }

 private:
  Engine& engine_;
  InputAccumulator input_;
};

}  // namespace eng
