// Shifts the two star layers against the ship's position for a parallax effect.
#pragma once

#include "platform/engine.h"
#include "platform/render.h"

namespace game {

class StarsMovement : public eng::Component {
 public:
  // Scene-set.
  eng::Ref<eng::Transform> _frontStars;
  eng::Ref<eng::Transform> _backStars;

  void Awake() override;
  void SetPlayerPosition(eng::Vec3 playerPos);

 private:
  float _scale = 1;
  eng::Vec3 _frontStartPosition{};
  eng::Vec3 _backStartPosition{};
  eng::Ref<eng::Camera> _camera;
};

}  // namespace game
