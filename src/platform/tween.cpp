/*
 * Runs tweens whose state is shared between the system's list and the handles given to callers. A
 * handle can therefore change, finish or kill a tween while it runs, and stays usable after the
 * list has dropped it. Advance moves each listed tween on by the frame's time and removes the done
 * ones at the end.
 */
#include "platform/tween.h"

#include "platform/engine.h"

namespace eng {

float Evaluate(Ease e, float t) {
  t = mathf::Clamp01(t);
  switch (e) {
    case Ease::Linear:
      return t;
    case Ease::OutCubic: {
      float u = 1 - t;
      // Fast first, then slowing: t = 0.5 gives 1 - 0.125 = 0.875.
      return 1 - u * u * u;
    }
  }
  return t;
}

struct TweenState {
  float from = 0, to = 1, duration = 0, elapsed = 0;
  Ease ease = Ease::Linear;
  bool unscaled = false;
  bool done = false;
  bool fresh = true;  // made during this frame: starts advancing next frame
  float value = 0;
  Ref<Transform> target;
  // Tells a tween that never had a transform from one whose transform is gone, as `target` is
  // empty in both cases.
  bool hasTarget = false;
  std::function<void(float)> set;
  std::function<void()> onUpdate, onComplete;

  bool TargetGone() const { return hasTarget && !target; }
  void Apply(float t) {
    // Stored before the callbacks run, so they can read the new value through the handle.
    value = LerpUnclampedEase(t);
    if (set) set(value);
    if (onUpdate) onUpdate();
  }
  float LerpUnclampedEase(float t) const { return mathf::LerpUnclamped(from, to, Evaluate(ease, t)); }
  void Finish() {
    if (done) return;
    // Set before the callbacks, so a Complete() made from inside one returns at once and
    // completion runs no more than once.
    done = true;
    if (TargetGone()) return;
    Apply(1);
    if (onComplete) onComplete();
  }
};

Tween& Tween::SetEase(Ease e) {
  // On an empty handle the setters do nothing, and chaining still works.
  if (s_) s_->ease = e;
  return *this;
}
Tween& Tween::SetUnscaled(bool unscaled) {
  if (s_) s_->unscaled = unscaled;
  return *this;
}
Tween& Tween::OnUpdate(std::function<void()> fn) {
  if (s_) s_->onUpdate = std::move(fn);
  return *this;
}
Tween& Tween::OnComplete(std::function<void()> fn) {
  if (s_) s_->onComplete = std::move(fn);
  return *this;
}
void Tween::Complete() {
  if (s_) s_->Finish();
}
void Tween::Kill() {
  // Only marks the state: the entry stays in the list, and in RunningCount(), until the next
  // Advance.
  if (s_) s_->done = true;
}
bool Tween::IsActive() const { return s_ && !s_->done; }
float Tween::Value() const { return s_ ? s_->value : 0; }

Tween TweenSystem::Float(float from, float to, float duration, std::function<void(float)> set) {
  auto s = std::make_shared<TweenState>();
  s->from = from;
  s->to = to;
  s->duration = duration;
  // Value() reads `from` until the first step; `set` is not called here.
  s->value = from;
  s->set = std::move(set);
  s->fresh = Engine::HasCurrent() && Engine::Current().inFrame();
  tweens_.push_back(s);
  return Tween(s);
}

Tween TweenSystem::Vec(Transform& t, Vec3 from, Vec3 to, float duration, std::function<void(Transform&, Vec3)> set) {
  Ref<Transform> ref(t);
  // Animates a fraction from 0 to 1, so Value() on a transform's tween gives the eased fraction,
  // not a coordinate.
  Tween tw = Float(0, 1, duration, [ref, from, to, set](float k) {
    if (Transform* tr = ref.get()) set(*tr, from + (to - from) * k);
  });
  // The last entry is the one Float has just added, so nothing may be pushed in between.
  tweens_.back()->target = ref;
  tweens_.back()->hasTarget = true;
  return tw;
}

Tween TweenSystem::LocalScale(Transform& t, Vec3 to, float duration) {
  return Vec(t, t.localScale, to, duration, [](Transform& tr, Vec3 v) { tr.localScale = v; });
}
Tween TweenSystem::LocalPosition(Transform& t, Vec3 to, float duration) {
  return Vec(t, t.localPosition, to, duration, [](Transform& tr, Vec3 v) { tr.localPosition = v; });
}
Tween TweenSystem::Position(Transform& t, Vec3 to, float duration) {
  return Vec(t, t.position(), to, duration, [](Transform& tr, Vec3 v) { tr.SetPosition(v); });
}

void TweenSystem::Advance(float dt, float unscaledDt) {
  // Callbacks may start new tweens; those wait for the next step.
  const size_t n = tweens_.size();
  for (size_t i = 0; i < n; ++i) {
    // A copy of the pointer, because a callback that starts a tween can reallocate the vector.
    auto s = tweens_[i];
    if (s->done) continue;
    if (s->TargetGone()) {
      s->done = true;
      continue;
    }
    if (s->fresh) {
      s->fresh = false;
      continue;
    }
    s->elapsed += s->unscaled ? unscaledDt : dt;
    // Testing the duration first keeps zero out of the division below. With duration 0.25 and
    // steps of 0.1, t is 0.4, then 0.8, and the third step finishes.
    if (s->duration <= 0 || s->elapsed >= s->duration) {
      s->Finish();
    } else {
      s->Apply(s->elapsed / s->duration);
    }
  }
  // Tweens started by callbacks have already sat out this step; left fresh, they would lose the
  // next one too.
  for (size_t i = n; i < tweens_.size(); ++i) tweens_[i]->fresh = false;
  // Erasing waits until the loop is over so that its indices stay valid.
  std::erase_if(tweens_, [](const std::shared_ptr<TweenState>& s) { return s->done; });
}

}  // namespace eng
