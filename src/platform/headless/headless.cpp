/*
 * Scripts a run by feeding the inherited accumulator and stepping frames back to back; the run and
 * click helpers all go through Step.
 */
#include "platform/headless/headless.h"

#include <algorithm>

namespace eng {

Headless::Headless(Engine& e, int width, int height) : FrontEnd(e) {
  engine().SetScreenSize(width, height);
  // Keeps the engine's current flag, which RunFrame would otherwise overwrite with false.
  SetMobile(e.input().isMobile);
}

void Headless::Step(float dt) { RunFrame(dt); }

void Headless::Run(float seconds, float dt) {
  float t = 0;
  // Ends within half a frame of the target, so rounding in t adds no extra frame: 1 second at 0.25
  // gives four.
  do {
    Step(dt);
    t += dt;
  } while (t + dt * 0.5f < seconds);
}

bool Headless::RunUntil(const std::function<bool()>& cond, float maxSeconds, float dt,
                        const std::function<void(float dt)>& beforeFrame) {
  for (float t = 0; t < maxSeconds; t += dt) {
    if (cond()) return true;
    if (beforeFrame) beforeFrame(dt);
    Step(dt);
  }
  // Checked once more, since the last frame may have made it true.
  return cond();
}

Vec2 Headless::CentreOf(const Button& b) {
  const RectTransform* rt = b.gameObject().GetComponent<RectTransform>();
  return rt ? UISystem::ScreenRect(*rt).Center() : Vec2{};
}

void Headless::ClickAt(Vec2 screen, float dt) {
  MouseDown(screen);
  Step(dt);
  MouseUp();
  Step(dt);
}

void Headless::Click(const Button& b, float dt) { ClickAt(CentreOf(b), dt); }

}  // namespace eng
