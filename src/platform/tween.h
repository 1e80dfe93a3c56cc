// Tweens of a float, a scale or a position.
//
// Each frame (after the frame steps) a running tween adds the frame's time (scaled, or unscaled
// if asked) to its elapsed time, sets its value to lerp(from, to, ease(elapsed / duration)) and
// runs its update callback; on reaching the end it sets the end value, runs the update once
// more and then its completion callback. A tween made during a frame starts advancing in the
// next frame's tween step (one made outside a frame, in the first). Complete() jumps to the end value, runs the update callback once more, then
// the completion callback. Kill() stops it silently. A tween of a transform stops silently when
// its transform is destroyed.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/object.h"

namespace eng {

enum class Ease { Linear, OutCubic };
float Evaluate(Ease e, float t);

struct TweenState;

class Tween {
 public:
  Tween() = default;
  explicit Tween(std::shared_ptr<TweenState> s) : s_(std::move(s)) {}

  Tween& SetEase(Ease e);
  Tween& SetUnscaled(bool unscaled = true);
  Tween& OnUpdate(std::function<void()> fn);
  Tween& OnComplete(std::function<void()> fn);

  void Complete();
  void Kill();
  bool IsActive() const;  // not yet completed or killed
  explicit operator bool() const { return IsActive(); }
  float Value() const;  // current eased value of a float tween

 private:
  std::shared_ptr<TweenState> s_;
};

class TweenSystem {
 public:
  // A float from `from` to `to`; `set` receives each value.
  Tween Float(float from, float to, float duration, std::function<void(float)> set);
  Tween LocalScale(Transform& t, Vec3 to, float duration);
  Tween LocalPosition(Transform& t, Vec3 to, float duration);
  Tween Position(Transform& t, Vec3 to, float duration);

  void Advance(float dt, float unscaledDt);
  size_t RunningCount() const { return tweens_.size(); }
  void Clear() { tweens_.clear(); }

 private:
  Tween Vec(Transform& t, Vec3 from, Vec3 to, float duration, std::function<void(Transform&, Vec3)> set);
  std::vector<std::shared_ptr<TweenState>> tweens_;
};

}  // namespace eng
