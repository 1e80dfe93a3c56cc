// Developer aid: a panel of buttons that applies single in-level upgrades at once.
#pragma once

#include "platform/engine.h"
#include "platform/render.h"

namespace game {

class GradesInGame;

class Test : public eng::Component {
 public:
  // Scene-set.
  eng::Ref<eng::Button> _gradeFront;
  eng::Ref<eng::Button> _gradeSide;
  eng::Ref<eng::Button> _gradeSpawnRate;
  eng::Ref<eng::Button> _gradeDamage;
  eng::Ref<eng::Button> _gradeBounce;
  eng::Ref<eng::Button> _gradeReset;

  void Awake() override;
  void Start() override;

 private:
  eng::Ref<GradesInGame> _grades;
};

}  // namespace game
