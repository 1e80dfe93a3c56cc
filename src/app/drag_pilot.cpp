#include "app/drag_pilot.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/render.h"

namespace app {

void DragPilot::LetGo() {
  if (!dragging_) return;
  h_.MouseUp();
  dragging_ = false;
  pressFrame_ = false;
}

std::optional<float> DragPilot::Toward(float x, const eng::Transform& ship, bool restartFromShip) {
  eng::Engine& e = h_.engine();
  eng::Camera* cam = eng::Camera::main();
  if (!cam) return std::nullopt;
  const float w = static_cast<float>(e.screenWidth()), hgt = static_cast<float>(e.screenHeight());
  if (!dragging_) {
    // Put a finger down low on the screen, below the ship, where no button is.
    eng::Vec2 p{std::clamp(cam->WorldToScreenPoint(ship.position()).x, 1.f, w - 1), hgt * 0.08f};
    if (e.ui().HitTest(e, p)) p.y = hgt * 0.03f;
    h_.MouseDown(p);
    pressPixel_ = p;
    dragging_ = true;
    pressFrame_ = true;
    return std::nullopt;
  }
  std::optional<float> began;
  if (pressFrame_) {
    // The drag began in the frame that just ran: its start is where the finger went down.
    pressWorldX_ = cam->ScreenToWorldPoint({pressPixel_.x, pressPixel_.y, 0}).x;
    shipAtPress_ = ship.position().x;
    pressFrame_ = false;
    if (restartFromShip) x = shipAtPress_;
    began = shipAtPress_;
  }
  float fingerX = cam->WorldToScreenPoint({pressWorldX_ + (x - shipAtPress_), 0, 0}).x;
  if (fingerX < 0 || fingerX > w) {
    LetGo();  // the finger would leave the screen: lift it and put it down again
    return began;
  }
  h_.MouseMove({fingerX, pressPixel_.y});
  return began;
}

}  // namespace app
