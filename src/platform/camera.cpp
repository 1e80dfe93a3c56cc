/*
 * Finds the scene's active camera and converts points between world, viewport and screen space.
 * Viewport space is the hub: world and screen conversions each go through it, using the camera's
 * position, orthographicSize and the engine's current screen size.
 */
#include "platform/camera.h"

#include "platform/engine.h"

namespace eng {

Camera* Camera::main() {
  // Cached: the game asks often and the answer rarely changes.
  static Ref<Camera> cached;
  // Only compared, never dereferenced, so it may outlast the engine it points to.
  static const Engine* cachedFor = nullptr;
  Engine& e = Engine::Current();
  Camera* c = cached.get();
  // A camera that fails any check triggers a new search; a null result is never a hit, so calls
  // keep searching until a camera turns up.
  if (c && cachedFor == &e && c->enabled() && c->gameObject().activeInHierarchy() && !c->gameObject().IsDestroyRequested())
    return c;
  c = e.FindObjectOfType<Camera>();
  cached = Ref<Camera>(c);
  cachedFor = &e;
  return c;
}

float Camera::aspect() const {
  const Engine& e = gameObject().engine();
  return e.screenHeight() > 0 ? static_cast<float>(e.screenWidth()) / static_cast<float>(e.screenHeight()) : 1.f;
}

Vec3 Camera::WorldToViewportPoint(Vec3 p) const {
  Vec3 c = transform().position();
  float hh = orthographicSize, hw = halfWidth();
  // With the camera at x 0, size 5 and a 1600x800 screen, hw is 10, so world x 5 gives (5 + 10) /
  // 20 = 0.75.
  return {(p.x - c.x + hw) / (2 * hw), (p.y - c.y + hh) / (2 * hh), p.z};
}

Vec3 Camera::ViewportToWorldPoint(Vec3 v) const {
  Vec3 c = transform().position();
  float hh = orthographicSize, hw = halfWidth();
  // Exact inverse of WorldToViewportPoint, so change both together: 0.75 gives 0 - 10 + 0.75 * 20
  // = 5.
  return {c.x - hw + v.x * 2 * hw, c.y - hh + v.y * 2 * hh, v.z};
}

Vec3 Camera::ViewportToScreenPoint(Vec3 v) const {
  const Engine& e = gameObject().engine();
  return {v.x * static_cast<float>(e.screenWidth()), v.y * static_cast<float>(e.screenHeight()), v.z};
}

Vec3 Camera::ScreenToViewportPoint(Vec3 s) const {
  const Engine& e = gameObject().engine();
  return {s.x / static_cast<float>(e.screenWidth()), s.y / static_cast<float>(e.screenHeight()), s.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 p) const { return ViewportToScreenPoint(WorldToViewportPoint(p)); }
Vec3 Camera::ScreenToWorldPoint(Vec3 s) const { return ViewportToWorldPoint(ScreenToViewportPoint(s)); }

}  // namespace eng
