// The first-time steering hint: "Drag to steer" with a finger sliding side to side near the
// ship, shown while a level is played until the player's first drag, then never again (the
// settings remember it, not the progress record).
#pragma once

#include "platform/engine.h"
#include "platform/render.h"
#include "platform/subscriptions.h"

namespace game {

class DragHint : public eng::Component {
 public:
  // Scene-set.
  eng::Ref<eng::GameObject> _hint;
  eng::Ref<eng::Transform> _finger;
  float _sweep = 160;  // canvas units either side of the middle

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  bool showing() const { return _hint && _hint->activeSelf(); }

 private:
  void Show(bool on);
  void Dragged();
  eng::Subscriptions _subscriptions;
  float _phase = 0;
};

}  // namespace game
