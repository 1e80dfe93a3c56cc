/*
 * Turns anchored widget trees into rectangles, and pointer input into button clicks. LayoutRect
 * and ParentLayoutRect call each other up the parent chain for the unscaled rectangle, FinalRect
 * adds scales and offsets, and ScreenRect turns canvas units into pixels. Dispatch hit-tests the
 * canvases in drawing order, so the last match is the one on top, and pressed_ carries the button
 * from press to release. Rectangles are worked out afresh at each call, so a changed field needs
 * no refresh.
 */
#include "platform/ui.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"

namespace eng {

float Canvas::ScaleFactor() const {
  const Engine& e = gameObject().engine();
  float w = static_cast<float>(e.screenWidth()), h = static_cast<float>(e.screenHeight());
  // The smaller ratio wins so the layout fits both ways: 1080 x 2400 pixels on the default
  // reference give min(1, 1.25) = 1, and Size() is then 1080 x 2400 units.
  return std::min(w / referenceResolution.x, h / referenceResolution.y);
}

Vec2 Canvas::Size() const {
  const Engine& e = gameObject().engine();
  float s = ScaleFactor();
  return {static_cast<float>(e.screenWidth()) / s, static_cast<float>(e.screenHeight()) / s};
}

Canvas* RectTransform::canvas() const { return gameObject().GetComponentInParent<Canvas>(); }

namespace {
// The parent's unscaled layout rectangle in canvas units, before offsets and scale.
Rect ParentLayoutRect(const RectTransform& rt);

Rect LayoutRect(const RectTransform& rt) {
  Rect p = ParentLayoutRect(rt);
  Vec2 amin{p.x + rt.anchorMin.x * p.w, p.y + rt.anchorMin.y * p.h};
  Vec2 amax{p.x + rt.anchorMax.x * p.w, p.y + rt.anchorMax.y * p.h};
  // sizeDelta adds to the span between the anchors: over a 1000-wide parent, anchors 0 and 1 with
  // -40 give 960. With equal anchors the span is 0 and sizeDelta is the size itself.
  Vec2 size{amax.x - amin.x + rt.sizeDelta.x, amax.y - amin.y + rt.sizeDelta.y};
  Vec2 pivotPos{amin.x + (amax.x - amin.x) * rt.pivot.x + rt.anchoredPosition.x,
                amin.y + (amax.y - amin.y) * rt.pivot.y + rt.anchoredPosition.y};
  return {pivotPos.x - size.x * rt.pivot.x, pivotPos.y - size.y * rt.pivot.y, size.x, size.y};
}

Rect ParentLayoutRect(const RectTransform& rt) {
  Transform* parent = rt.transform().parent();
  if (!parent) return {0, 0, 1080, 1920};
  // The recursion climbs while parents have a RectTransform, which is asked for before a Canvas,
  // so an object with both counts as a widget.
  if (auto* prt = parent->gameObject().GetComponent<RectTransform>()) return LayoutRect(*prt);
  if (auto* c = parent->gameObject().GetComponent<Canvas>()) {
    Vec2 s = c->Size();
    return {0, 0, s.x, s.y};
  }
  return {0, 0, 1080, 1920};
}

// Final rectangle: layout, then each level's local offset and scale about its pivot.
Rect FinalRect(const RectTransform& rt) {
  Rect r = LayoutRect(rt);
  Vec2 pivot{r.x + r.w * rt.pivot.x, r.y + r.h * rt.pivot.y};
  const Transform& t = rt.transform();
  Vec3 s = t.localScale;
  // Scaling keeps the pivot in place: x 0, width 100 and pivot 50 at scale 2 become x -50, width
  // 200.
  r = {pivot.x - (pivot.x - r.x) * s.x, pivot.y - (pivot.y - r.y) * s.y, r.w * s.x, r.h * s.y};
  r.x += t.localPosition.x;
  r.y += t.localPosition.y;
  // Ancestors' offsets and scales apply about their own pivots.
  for (Transform* p = t.parent(); p; p = p->parent()) {
    auto* prt = p->gameObject().GetComponent<RectTransform>();
    // The walk ends at the first ancestor that is not a widget, so the scale and offset of a plain
    // canvas object do not count.
    if (!prt) break;
    Rect pr = LayoutRect(*prt);
    Vec2 pp{pr.x + pr.w * prt->pivot.x, pr.y + pr.h * prt->pivot.y};
    Vec3 ps = p->localScale;
    r = {pp.x + (r.x - pp.x) * ps.x, pp.y + (r.y - pp.y) * ps.y, r.w * ps.x, r.h * ps.y};
    r.x += p->localPosition.x;
    r.y += p->localPosition.y;
  }
  // A negative scale leaves a negative size; x 100 with width -40 becomes x 60 with width 40, the
  // same area.
  if (r.w < 0) {
    r.x += r.w;
    r.w = -r.w;
  }
  if (r.h < 0) {
    r.y += r.h;
    r.h = -r.h;
  }
  return r;
}
}  // namespace

Rect RectTransform::CanvasRect() const { return FinalRect(*this); }
Vec2 RectTransform::RectSize() const {
  Rect r = LayoutRect(*this);
  return {r.w, r.h};
}

RectTransform& RectTransform::Place(Vec2 anchor, Vec2 position, Vec2 size, Vec2 pivot_) {
  anchorMin = anchorMax = anchor;
  anchoredPosition = position;
  sizeDelta = size;
  pivot = pivot_;
  return *this;
}

RectTransform& RectTransform::Stretch(float left, float bottom, float right, float top) {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  pivot = {0.5f, 0.5f};
  // Margins of 20 left and 40 right in a 1000-wide parent give a size of 940 and a shift of -10,
  // so the widget runs from 20 to 960.
  sizeDelta = {-(left + right), -(bottom + top)};
  anchoredPosition = {(left - right) * 0.5f, (bottom - top) * 0.5f};
  return *this;
}

// A listener added during the click waits for the next one, and a removed one still runs in this
// one.
void Button::Click() {
  auto snapshot = listeners_;  // a listener may change the list
  for (auto& fn : snapshot) fn();
}

float Slider::Normalized() const {
  float span = maxValue - minValue;
  // An empty range gives 0 instead of a division by zero. A reversed one works: from 10 to 0, the
  // value 4 gives -6 / -10 = 0.6.
  return span != 0 ? mathf::Clamp01((value - minValue) / span) : 0.f;
}

Rect UISystem::ScreenRect(const RectTransform& rt) {
  Rect r = rt.CanvasRect();
  Canvas* c = rt.canvas();
  float s = c ? c->ScaleFactor() : 1.f;
  return {r.x * s, r.y * s, r.w * s, r.h * s};
}

namespace {
// Visits parents before children and lets each match replace top. An inactive object hides its
// whole subtree, and a Button goes before an image or text on the same object.
void CollectHits(const GameObject& g, Vec2 p, Component*& top) {
  if (!g.activeSelf()) return;
  if (auto* rt = g.GetComponent<RectTransform>()) {
    Component* catcher = g.GetComponent<Button>();
    if (!catcher)
      if (auto* img = g.GetComponent<Image>(); img && img->raycastTarget && img->enabled()) catcher = img;
    if (!catcher)
      if (auto* txt = g.GetComponent<UIText>(); txt && txt->raycastTarget && txt->enabled()) catcher = txt;
    if (catcher && UISystem::ScreenRect(*rt).Contains(p)) top = catcher;  // later draws on top
  }
  for (const Transform* child : g.transform().children()) CollectHits(child->gameObject(), p, top);
}
}  // namespace

std::vector<const Canvas*> EnabledCanvases(const Engine& e) {
  std::vector<const Canvas*> canvases;
  for (const Canvas* c : e.canvases()) {
    const GameObject& o = c->gameObject();
    // An object draws through its first canvas only.
    if (c->enabled() && !o.IsDestroyRequested() && o.activeInHierarchy() && o.Part<Canvas>() == c) canvases.push_back(c);
  }
  // Ties go by the objects' creation order (the list is by the canvases').
  std::stable_sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) {
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    return a->gameObject().order() < b->gameObject().order();
  });
  return canvases;
}

Component* UISystem::HitTest(Engine& e, Vec2 screen) const {
  Component* top = nullptr;
  // The search begins at the canvas's children, so widgets on the canvas object itself are not
  // candidates.
  for (const Canvas* c : EnabledCanvases(e))
    for (const Transform* child : c->transform().children()) CollectHits(child->gameObject(), screen, top);
  return top;
}

void UISystem::Dispatch(Engine& e, const InputState& in) {
  // One pointer: the first touch when there are touches, else the left mouse button.
  bool down = false, up = false;
  Vec2 at;
  if (!in.touches.empty()) {
    const Touch& t = in.touches.front();
    down = t.phase == TouchPhase::Began;
    up = t.phase == TouchPhase::Ended;
    if (t.phase == TouchPhase::Canceled) pressed_.Reset();
    at = t.position;
  } else {
    down = in.mouseDown[0];
    up = in.mouseUp[0];
    at = in.mousePosition;
  }
  // The press is handled before the release, so a mouse press and release in the same frame still
  // make a click.
  if (down) {
    Component* hit = HitTest(e, at);
    // An image or text on top casts to null, so a press on it forgets any earlier button.
    pressed_ = Ref<Button>(dynamic_cast<Button*>(hit));
  }
  if (up) {
    Button* pressed = pressed_.get();
    // Cleared before any listener runs and whatever the outcome, so one press gives at most one
    // click.
    pressed_.Reset();
    if (!pressed) return;
    Component* hit = HitTest(e, at);
    if (hit == pressed && pressed->interactable) {
      clicked.Raise(*pressed);
      pressed->Click();
    }
  }
}

}  // namespace eng
