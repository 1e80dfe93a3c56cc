// The turret group: shown while turrets are in use, trailing the ship horizontally with a lag.
// Its fire points are the list the bullet controller fires from.
#pragma once

#include <vector>

#include "platform/engine.h"
#include "platform/render.h"

namespace game {

class TurelMovement : public eng::Component {
 public:
  // Scene-set.
  float _lerpSpeed = 0;
  eng::Ref<eng::Transform> _turelParent;
  std::vector<eng::Ref<eng::Transform>> _turelTransforms;

  void Awake() override;

  void Movement(eng::Vec3 shipPosition);
  // The list itself, not a copy.
  std::vector<eng::Ref<eng::Transform>>& GetTurels() { return _turelTransforms; }
  void EnableTurels(bool value);
};

}  // namespace game
