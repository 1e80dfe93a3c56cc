// The engine's face: the words every game file speaks (vectors and colours, handles, the random
// source, the clock) and the names of the engine's classes, for headers that only point at them.
// What a file does with the engine comes from the header that tells it: engine.h for scenes,
// objects and the frame (it includes the rest of the engine's everyday parts), render.h, ui.h,
// audio.h, store.h and so on. This header stays small, as every game file parses it.
//
// Rules the game relies on (each told in full in the header named):
//   engine.h   the lifecycle of components, the order of a frame, scene loads, type search,
//              deferred destruction, frame time capped at 1/3 s;
//   physics.h  trigger contacts: pairs found once per step, dispatch order, inactive and
//              destroyed objects;
//   camera.h   viewport (0, 0) bottom-left to (1, 1) top-right; screen pixels from the
//              bottom-left, y up;
//   ui.h       canvases in reference units; a click is a press and a release over the same
//              top-most interactable button, dispatched before the frame steps;
//   object.h   handles (Ref) that report destruction; components; transforms; templates;
//   tween.h    tweens, complete-now, unscaled time;
//   object.h   delayed calls and routines are bound to a component and stop with it;
//   render.h   particle bursts end by themselves and destroy their object.
#pragma once

#include <cstdint>

#include "platform/math.h"
#include "platform/random.h"
#include "platform/ref.h"

namespace eng {

class Engine;
class Object;
class Component;
class GameObject;
class Transform;
class Camera;
class BoxCollider;
class Physics;
class SpriteRenderer;
class TextMesh;
class ParticleSystem;
class Animator;
class Canvas;
class RectTransform;
class Image;
class UIText;
class Button;
class Slider;
class UISystem;
class TweenSystem;
class LogBuffer;
class KeyValueStore;
class AudioService;
struct DrawList;
struct InputState;
struct TimeState;

namespace Time {
float deltaTime();
float unscaledDeltaTime();
float timeScale();
void SetTimeScale(float s);
double time();
uint64_t frameCount();
int targetFrameRate();
void SetTargetFrameRate(int fps);
}  // namespace Time

}  // namespace eng
