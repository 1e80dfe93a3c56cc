#include "enemies/boss.h"

#include <cmath>

#include "core/game_state_controller.h"
#include "enemies/cube.h"
#include "platform/camera.h"
#include "playfield/movement.h"

namespace game {

void Boss::Start() { _cubeCount = SearchAllCube(); }

int Boss::SearchAllCube() const { return static_cast<int>(gameObject().GetComponentsInChildren<Cube>().size()); }

void Boss::Update() {
  if (GameStateController::IsGame()) Movement();
}

void Boss::Movement() {
  if (!_isBounce) {
    MoveToScreenCenter();
    return;
  }
  Movement::BossMove(transform(), _horizontal, _vertical, _speed * 0.5f);
}

void Boss::MoveToScreenCenter() {
  eng::Transform& t = transform();
  t.SetPosition(t.position() + eng::Vec3(0, -1, 0) * (_speed * eng::Time::deltaTime()));
  if (eng::Camera* cam = eng::Camera::main())
    if (cam->WorldToViewportPoint(t.position()).y < 0.5f) _isBounce = true;
}

void Boss::Bounce(eng::Vec2 borderPosition) {
  // Contacts while descending into the view (through the upper wall) do not count.
  if (!_isBounce) return;
  eng::Vec3 p = transform().position();
  float dx = std::fabs(p.x - borderPosition.x);
  float dy = std::fabs(p.y - borderPosition.y);
  // Point away from the wall rather than flip, so repeated contacts cannot turn the boss back.
  if (dx > dy)
    _horizontal = p.x > borderPosition.x ? std::fabs(_horizontal) : -std::fabs(_horizontal);
  else if (dx < dy)
    _vertical = p.y > borderPosition.y ? std::fabs(_vertical) : -std::fabs(_vertical);
}

}  // namespace game
