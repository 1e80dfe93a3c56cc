/*
 * Raises the animator's flag at once and queues ResetAnimator to lower it after the delay.
 */
#include "ui/boss_fight_animation.h"

namespace game {

void BossFightAnimation::StartFight() {
  if (auto* a = _animator.get()) a->SetBool(FIGHT, true);
  Invoke([this] { ResetAnimator(); }, 2.5f);
}

void BossFightAnimation::ResetAnimator() {
  if (auto* a = _animator.get()) a->SetBool(FIGHT, false);
}

}  // namespace game
