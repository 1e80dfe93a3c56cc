/*
 * Tests a point in viewport coordinates, where the view spans 0 to 1, and logs them.
 */
#include "playfield/check_position_on_screen.h"

#include <cstdio>

#include "platform/log.h"

namespace game {

bool CheckPositionOnScreen::CheckPosition(eng::Vec3 position, const eng::Camera& camera) {
  eng::Vec3 v = camera.WorldToViewportPoint(position);
  char buf[96];
  std::snprintf(buf, sizeof buf, "screenPosition -> (%.1f, %.1f)", static_cast<double>(v.x), static_cast<double>(v.y));
  eng::Log::Write(buf);
  // The log rounds: 1.19 prints as 1.2 yet gives false here.
  return v.x >= 1.2f || v.x <= -0.2f || v.y >= 1.2f || v.y <= -0.2f;
}

}  // namespace game
