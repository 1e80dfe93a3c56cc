// Turns the first finger (on a phone) or the left mouse button into drag events, with the
// horizontal offset in world units from where the drag began. Reads input after the frame
// steps, only while a level is being played; a pause ends the drag, so a finger or button held
// from before it moves nothing until it is pressed again.
#pragma once

#include <functional>

#include "platform/engine.h"
#include "platform/render.h"

namespace game {

class SwipeDetection : public eng::Component {
 public:
  using OnSwipeInput = std::function<void(float)>;
  using OnStartSwipeInput = std::function<void()>;

  static inline eng::Event<float> OnSwiped;        // offset from the drag's start, world x
  static inline eng::Event<> OnSwipeStarted;
  static inline eng::Event<> OnSwipeFinished;

  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;

  eng::Vec2 startTapPosition() const { return _startTapPosition; }

 private:
  void StartSwipe(eng::Vec2 tapPosition);
  void CheckSwipe(eng::Vec2 tapPosition);
  void ResetSwipe();
  static void ResetEvents();

  eng::Ref<eng::Camera> _camera;
  bool _isMobile = false;
  eng::Vec2 _startTapPosition{};
  bool _isSwiping = false;  // a press began in play and has not ended
};

}  // namespace game
