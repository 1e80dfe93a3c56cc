// Moves the ship sideways with the drag, inside the view's margins and never toward a cube
// touching it from the side; keeps it at a fixed height of the view while the camera zooms.
#pragma once

#include "platform/engine.h"
#include "platform/render.h"

namespace game {

class StarsMovement;
class TurelMovement;

class ShipMovement final : public eng::Component {
 public:
  void Awake() override;
  void Start() override;
  void Update() override;

  // A cube began or ended a side contact with the ship.
  void AddEnemy(eng::Transform* enemy);
  void RemoveEnemy(eng::Transform* enemy);

  void StartSwipe();
  void FinishSwipe();
  void OnSwiped(float direction);
  void OnChangeCameraSize();

  eng::Transform* enemyTransform() const { return _enemyTransform.get(); }
  eng::Vec3 startPosition() const { return _startPosition; }

 private:
  eng::Vec3 _startPosition{};
  eng::Ref<StarsMovement> _starsMovement;
  eng::Ref<TurelMovement> _turelMovement;
  eng::Ref<eng::Transform> _enemyTransform;
};

}  // namespace game
