// The banner shown when a boss fight starts: the animator's "Fight" flag for 2.5 s.
#pragma once

#include <string>

#include "platform/engine.h"
#include "platform/render.h"

namespace game {

class BossFightAnimation : public eng::Component {
 public:
  static inline const std::string FIGHT = "Fight";

  // Scene-set.
  eng::Ref<eng::Animator> _animator;

  void StartFight();
  void ResetAnimator();
};

}  // namespace game
