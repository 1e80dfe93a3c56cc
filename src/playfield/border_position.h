// Places the four wall groups from the main camera's view: on creation and at every step of a
// camera zoom. Shows the bounce walls only while the bounce upgrade is in use.
#pragma once

#include <cstdint>
#include <vector>

#include "core/singleton.h"
#include "platform/math.h"

namespace game {

class BorderPosition : public Singleton<BorderPosition> {
 public:
  void Awake() override;
  void OnDestroy() override;
  void ChangeBordersPosition();

  // Scene-set: 0 right, 1 left, 2 top, 3 bottom (boss walls: 2 upper, 3 lower).
  std::vector<eng::Ref<eng::Transform>> _killBorders;
  std::vector<eng::Ref<eng::Transform>> _bounceBorders;
  std::vector<eng::Ref<eng::Transform>> _killEnemyBorders;
  std::vector<eng::Ref<eng::Transform>> _bounceBossBorders;

  eng::Vec3 screenSize() const { return _screenSize; }

 private:
  void Grades_OnUseBounce(bool value);
  void SetKillBorderPosition(eng::Vec3 screenSize);
  void SetKillEnemyBorderPosition(eng::Vec3 screenSize);
  void SetBounceBorderPosition(eng::Vec3 screenSize);
  void SetBounceBossBorderPosition(eng::Vec3 screenSize);

  float _killBorderSize = 0;
  float _bounceBorderSize = 0;
  float _cameraOffsetY = 0;
  eng::Vec3 _screenSize{};
  uint64_t _bounceToken = 0;
};

}  // namespace game
