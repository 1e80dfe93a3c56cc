// Interface widgets.
//
// A Canvas is the root of a widget tree. Its space is in reference units, y up, origin at the
// bottom-left: the screen is scaled by s = min(width / 1080, height / 1920) so that a 1080 x 1920
// layout always fits, and the canvas covers the whole screen (width / s by height / s units), so
// anchors at the edges follow tall and wide screens alike.
//
// A widget's rectangle comes from its RectTransform (anchors, pivot, position, size, like the
// usual anchored layout), then its Transform's localPosition is added as an offset and its
// localScale (times the parents') scales it about its pivot. Widgets draw in hierarchy order,
// children over parents.
//
// Clicks: a click is a press and a release over the same button. It goes to the top-most
// widget under the pointer that catches rays (buttons, and images with raycastTarget), on an
// enabled canvas, with the whole chain of ancestors active; a button takes it only if
// interactable. Listeners run in the order added. Clicks are dispatched after input is read
// and before the frame steps.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/draw_list.h"
#include "platform/event.h"
#include "platform/object.h"
#include "platform/shape.h"

namespace eng {

class Canvas final : public Component {
 public:
  static constexpr ComponentKind kKind = ComponentKind::Canvas;
  Canvas() {
    receivesCallbacks_ = false;
    kind_ = kKind;
  }
  int sortingOrder = 0;
  Vec2 referenceResolution{1080, 1920};
  // Pixels per canvas unit and the canvas size in units for the current screen.
  float ScaleFactor() const;
  Vec2 Size() const;
};

class RectTransform final : public Component {
 public:
  static constexpr ComponentKind kKind = ComponentKind::RectTransform;
  RectTransform() {
    receivesCallbacks_ = false;
    kind_ = kKind;
  }
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{};
  Vec2 sizeDelta{100, 100};

  // Rectangle in canvas units (scale and offsets applied), and the owning canvas.
  Rect CanvasRect() const;
  Canvas* canvas() const;
  // Unscaled size in canvas units (anchors resolved against the parent).
  Vec2 RectSize() const;

  // Shorthand: anchor at one point of the parent with a fixed size.
  RectTransform& Place(Vec2 anchor, Vec2 position, Vec2 size, Vec2 pivot_ = {0.5f, 0.5f});
  // Stretch over the parent, inset by the margins (left, bottom, right, top).
  RectTransform& Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);
};

class Graphic : public Component {
 public:
  Graphic() { receivesCallbacks_ = false; }
  Color color;
  bool raycastTarget = false;
};

class UIText final : public Graphic {
 public:
  static constexpr ComponentKind kKind = ComponentKind::UIText;
  UIText() { kind_ = kKind; }
  std::string text;
  float fontSize = 48;  // canvas units
  TextAlign align = TextAlign::Center;
  bool bold = true;
  bool shadow = true;
};

class Image final : public Graphic {
 public:
  static constexpr ComponentKind kKind = ComponentKind::Image;
  Image() { kind_ = kKind; }
  ShapeName sprite = "rect";    // see ShapeRegistry
  float fillAmount = 1;         // horizontal fill from the left, 0..1
};

class Button final : public Component {
 public:
  static constexpr ComponentKind kKind = ComponentKind::Button;
  Button() {
    receivesCallbacks_ = false;
    kind_ = kKind;
  }
  bool interactable = true;
  void AddListener(std::function<void()> fn) { listeners_.push_back(std::move(fn)); }
  void RemoveAllListeners() { listeners_.clear(); }
  size_t ListenerCount() const { return listeners_.size(); }
  // Runs the listeners as a click would (interactable or not).
  void Click();

 private:
  std::vector<std::function<void()>> listeners_;
};

class Slider final : public Component {
 public:
  static constexpr ComponentKind kKind = ComponentKind::Slider;
  Slider() {
    receivesCallbacks_ = false;
    kind_ = kKind;
  }
  float minValue = 0, maxValue = 1;
  float value = 0;
  Color background = Color::Hex(0x2A3266);
  Color fill = Color::Hex(0xFFC83D);
  float Normalized() const;
};

class Engine;
struct InputState;

// The enabled canvases of active objects, by sorting order then creation order: the order in
// which they draw (and so the reverse of the order in which they catch clicks).
std::vector<const Canvas*> EnabledCanvases(const Engine& e);

// Click dispatch and hit tests.
class UISystem {
 public:
  // The top-most ray-catching widget at a screen point (pixels, y up), or null.
  Component* HitTest(Engine& e, Vec2 screen) const;
  // Screen rectangle (pixels, y up) of a widget.
  static Rect ScreenRect(const RectTransform& rt);
  void Dispatch(Engine& e, const InputState& in);
  // Every click a button takes, before its listeners run.
  Event<Button&> clicked;

 private:
  Ref<Button> pressed_;
};

}  // namespace eng
