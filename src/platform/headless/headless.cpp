#include "platform/headless/headless.h"

#include <algorithm>

namespace eng {

Headless::Headless(Engine& e, int width, int height) : engine_(e) { engine_.SetScreenSize(width, height); }

void Headless::Step(float dt) {
  InputState& in = engine_.input();
  in.mousePosition = mousePos_;
  in.mouseDown[0] = mouseHeld_ && !mouseWasHeld_;
  in.mouseUp[0] = !mouseHeld_ && mouseWasHeld_;
  in.mouseHeld[0] = mouseHeld_;
  mouseWasHeld_ = mouseHeld_;
  in.touches.clear();
  for (auto& [id, f] : fingers_) {
    Touch t;
    t.fingerId = id;
    t.position = f.pos;
    t.phase = FramePhase(f.fresh, f.up, f.pos, f.lastPos);
    in.touches.push_back(t);
    f.fresh = false;
    f.lastPos = f.pos;
  }
  std::erase_if(fingers_, [](const auto& p) { return p.second.up; });
  in.keysDown = std::move(keys_);
  keys_.clear();
  engine_.Frame(dt);
  in.keysDown.clear();
}

void Headless::Run(float seconds, float dt) {
  float t = 0;
  do {
    Step(dt);
    t += dt;
  } while (t + dt * 0.5f < seconds);
}

bool Headless::RunUntil(const std::function<bool()>& cond, float maxSeconds, float dt) {
  for (float t = 0; t < maxSeconds; t += dt) {
    if (cond()) return true;
    Step(dt);
  }
  return cond();
}

void Headless::MouseMove(Vec2 screen) { mousePos_ = screen; }
void Headless::MouseDown(Vec2 screen) {
  mousePos_ = screen;
  mouseHeld_ = true;
}
void Headless::MouseUp() { mouseHeld_ = false; }

void Headless::TouchDown(int finger, Vec2 screen) { fingers_.push_back({finger, Finger{screen, screen}}); }
void Headless::TouchMove(int finger, Vec2 screen) {
  for (auto& [id, f] : fingers_)
    if (id == finger) f.pos = screen;
}
void Headless::TouchUp(int finger) {
  for (auto& [id, f] : fingers_)
    if (id == finger) f.up = true;
}

void Headless::PressKey(const std::string& key) { keys_.push_back(key); }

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
