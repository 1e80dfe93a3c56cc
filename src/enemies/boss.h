// Moves a boss: straight down into the view, then diagonally, turning away from the boss walls.
#pragma once

#include "platform/math.h"
#include "platform/object.h"

namespace game {

class Boss : public eng::Component {
 public:
  void Start() override;
  void Update() override;
  void Bounce(eng::Vec2 borderPosition);

  // Scene-set.
  float _speed = 3.f;

  bool isBounce() const { return _isBounce; }
  float horizontal() const { return _horizontal; }
  float vertical() const { return _vertical; }
  int cubeCount() const { return _cubeCount; }

 private:
  void Movement();
  void MoveToScreenCenter();
  int SearchAllCube() const;

  float _horizontal = 0.5f;
  float _vertical = 0.5f;
  int _cubeCount = 0;
  bool _isBounce = false;
};

}  // namespace game
