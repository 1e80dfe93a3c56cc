/*
 * Fits the camera's view size to the screen's shape and glides it to a new size for each type of
 * wave. Start scales the three sizes and must come before ChangeSize; Change runs one tween at a
 * time, moving the borders and raising OnChangeSize at each update.
 */
#include "core/camera_controller.h"

#include "platform/camera.h"
#include "platform/engine.h"
#include "playfield/border_position.h"

namespace game {

void CameraController::Start() {
  _camera = eng::Camera::main();
  // Keeps the visible width the same on any screen. With a default scale of 0.5625 and a screen of
  // 0.5, k is about 0.889 and a size of 10 becomes 11.25.
  float k = (static_cast<float>(eng::Screen::width()) / static_cast<float>(eng::Screen::height())) / _defaultScale();
  _easySize /= k;
  _normalSize /= k;
  _bossSize /= k;
  Change(_easySize);
}

void CameraController::OnDestroy() {
  // The change's callbacks name this controller; they must not outlive it.
  if (_tween.IsActive()) _tween.Kill();
  RemoveEvents();
}

void CameraController::ChangeSize(WaveType waveType) {
  switch (waveType) {
    case WaveType::Boss: Change(_bossSize); break;
    case WaveType::Easy: Change(_easySize); break;
    default: Change(_normalSize); break;
  }
}

void CameraController::Change(float targetSize) {
  if (!_camera) return;
  // Finishing the old change first puts the camera at its target, where the new one then starts.
  if (_tween.IsActive()) {
    eng::Tween running = _tween;  // its completion clears _tween
    running.Complete();
  }
  eng::Ref<eng::Camera> cam = _camera;
  _tween = engine()
               .tweens()
               .Float(_camera->orthographicSize, targetSize, _duration,
                      [cam](float v) {
                        if (cam) cam->orthographicSize = v;
                      })
               .SetEase(eng::Ease::Linear)
               .SetUnscaled()
               .OnUpdate([] {
                 if (BorderPosition* borders = BorderPosition::Instance()) borders->ChangeBordersPosition();
                 OnChangeSize.Raise();
               })
               .OnComplete([this, cam, targetSize] {
                 _tween = eng::Tween();
                 if (cam) cam->orthographicSize = targetSize;
               });
}

void CameraController::RemoveEvents() { OnChangeSize.Clear(); }

}  // namespace game
