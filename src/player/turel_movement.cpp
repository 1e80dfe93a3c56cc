/*
 * Moves the turret group after the position it is handed and switches the group on or off with the
 * turret upgrade's event.
 */
#include "player/turel_movement.h"

#include "upgrades/grades_in_game.h"

namespace game {

void TurelMovement::Awake() {
  GradesInGame::OnUseTurel.Subscribe(*this, [this](bool v) { EnableTurels(v); });
}

void TurelMovement::Movement(eng::Vec3 shipPosition) {
  eng::Transform* group = _turelParent.get();
  if (!group) return;
  eng::Vec3 p = group->position();
  // With _lerpSpeed 6 at 1/60 s, x closes a tenth of the gap; y and z follow at once.
  float x = eng::mathf::Lerp(p.x, shipPosition.x, eng::Time::deltaTime() * _lerpSpeed);
  group->SetPosition({x, shipPosition.y, shipPosition.z});
}

void TurelMovement::EnableTurels(bool value) {
  eng::Transform* group = _turelParent.get();
  if (!group) return;
  group->SetParent(nullptr, true);
  group->gameObject().SetActive(value);
}

}  // namespace game
