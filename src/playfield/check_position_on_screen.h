#pragma once

#include "platform/camera.h"

namespace game {

// Whether a point lies outside the view by at least 20% of its size.
class CheckPositionOnScreen {
 public:
  static bool CheckPosition(eng::Vec3 position, const eng::Camera& camera);
};

}  // namespace game
