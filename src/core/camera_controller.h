// Sizes the orthographic view for each wave type, adapted once to the screen's proportions, and
// changes it smoothly; every step of a change moves the walls and tells the ship.
#pragma once

#include <functional>

#include "core/singleton.h"
#include "core/wave_type.h"
#include "platform/camera.h"
#include "platform/event.h"
#include "platform/tween.h"

namespace game {

class CameraController : public Singleton<CameraController> {
 public:
  using OnChange = std::function<void()>;
  static inline eng::Event<> OnChangeSize;

  void Start() override;
  void OnDestroy() override;
  void ChangeSize(WaveType waveType);

  // Scene-set.
  float _duration = 0.8f;
  float _easySize = 9.f;
  float _normalSize = 10.f;
  float _bossSize = 12.f;

  bool changing() const { return _tween.IsActive(); }

 private:
  void Change(float targetSize);
  void RemoveEvents();
  float _defaultScale() const { return _defaultWidth / _defaultHeight; }

  eng::Tween _tween;
  eng::Ref<eng::Camera> _camera;
  float _defaultWidth = 1440.f;
  float _defaultHeight = 2960.f;
};

}  // namespace game
