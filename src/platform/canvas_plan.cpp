#include "platform/canvas_plan.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/shape_plan.h"

namespace eng {

namespace {
// The desktop's software renderer puts geometry half a pixel up and left of a canvas path; the
// page draws where it does, so that one moment gives the same pixels on both.
constexpr float kShift = -0.5f;
}  // namespace

class CanvasPlan::Target final : public PlanTarget {
 public:
  explicit Target(CanvasPlan& p) : p_(p) {}
  // The opacity the copies are drawn at: a single-colour shape is baked opaque and fades by the
  // copy's opacity (cheap on a canvas), so a fading spark does not bake a sprite a frame.
  uint8_t alpha = 255;
  void Fill(Rgba8 col, int x, int y, int w, int h) override {
    col.a = static_cast<uint8_t>((col.a * alpha + 127) / 255);
    if (col.a == 0 || w <= 0 || h <= 0) return;
    p_.ops_.insert(p_.ops_.end(), {kFill, col.r, col.g, col.b, col.a});
    p_.Num(static_cast<float>(x));
    p_.Num(static_cast<float>(y));
    p_.Num(static_cast<float>(w));
    p_.Num(static_cast<float>(h));
  }
  // The page copies sprites in their baked colours (a tinted copy costs a canvas far more).
  void Copy(const SpriteAtlas::Placed& at, float x0, float y0, float x1, float y1, Rgba8) override {
    p_.ops_.insert(p_.ops_.end(), {kCopy, at.page, at.sx, at.sy, at.w, at.h});
    p_.Num(x0);
    p_.Num(y0);
    p_.Num(x1);
    p_.Num(y1);
    p_.Int(alpha);
  }

 private:
  CanvasPlan& p_;
};

CanvasPlan::CanvasPlan() : atlas_(kPageSize, kMaxPages) {
  // A canvas paints a shape itself for little more than a copy; baking one in WebAssembly and
  // handing it over costs several, so a frame bakes a few and paints the rest.
  atlas_.SetFrameBakeLimit(kFrameBakes);
  atlas_.OnReset([this] { EndSegment(); });
  atlas_.SetUploader([this](int page, int x, int y, int w, int h, const uint32_t* px) { Upload(page, x, y, w, h, px); });
}

// (memcpy: the browser's C++ library has no bit_cast)
float CanvasPlan::AsFloat(int32_t w) {
  float f;
  std::memcpy(&f, &w, sizeof f);
  return f;
}

void CanvasPlan::Num(float v) {
  int32_t w;
  std::memcpy(&w, &v, sizeof w);
  ops_.push_back(w);
}

void CanvasPlan::Rgba(Color c) {
  Num(c.r);
  Num(c.g);
  Num(c.b);
  Num(c.a);
}

void CanvasPlan::Upload(int page, int x, int y, int w, int h, const uint32_t* px) {
  const size_t at = bytes_.size(), n = static_cast<size_t>(w) * static_cast<size_t>(h);
  bytes_.resize(at + n * 4);
  uint8_t* out = bytes_.data() + at;
  for (size_t i = 0; i < n; ++i) {  // ARGB words to the RGBA bytes of an ImageData
    const uint32_t p = px[i];
    out[4 * i] = static_cast<uint8_t>(p >> 16);
    out[4 * i + 1] = static_cast<uint8_t>(p >> 8);
    out[4 * i + 2] = static_cast<uint8_t>(p);
    out[4 * i + 3] = static_cast<uint8_t>(p >> 24);
  }
  uploads_.insert(uploads_.end(), {kUpload, page, x, y, w, h, static_cast<int32_t>(at), atlas_.pageSize()});
}

void CanvasPlan::EndSegment() {
  words_.insert(words_.end(), uploads_.begin(), uploads_.end());
  words_.insert(words_.end(), ops_.begin(), ops_.end());
  uploads_.clear();
  ops_.clear();
}

void CanvasPlan::Build(const DrawList& list, PixelRect view) {
  words_.clear();
  ops_.clear();
  uploads_.clear();
  bytes_.clear();
  if (list.width <= 0 || list.height <= 0 || view.w <= 0 || view.h <= 0) return;
  view_ = view;
  const ViewXform t(list, view.x, view.y, view.w);
  ops_.insert(ops_.end(), {kBegin, list.width, list.height, view.x, view.y, view.w, view.h});
  Num(list.clear.r);
  Num(list.clear.g);
  Num(list.clear.b);
  additive_ = false;
  atlas_.BeginFrame();
  for (const DrawCmd& c : list.cmds) {
    if (c.kind != DrawCmd::Kind::Capsules) Blend(c.additive);  // a run switches for each of its lines
    DrawCommand(*this, list, c, t);
  }
  Blend(false);
  EndSegment();
}

void CanvasPlan::Blend(bool additive) {
  if (additive == additive_) return;
  additive_ = additive;
  ops_.insert(ops_.end(), {kBlend, additive_ ? 1 : 0});
}

// The shape baked opaque, its opacity moved to the copies.
SpriteShape CanvasPlan::Opaque(SpriteShape s, Target& out) {
  out.alpha = s.fill.a;
  s.fill.a = 255;
  return s;
}

void CanvasPlan::Rect(const DrawCmd& c, const ViewXform& t) {
  if (c.w <= 0 || c.h <= 0) return;
  const Vec2 tl = t({c.x, c.y});
  const float w = c.w * t.scale, h = c.h * t.scale;
  Target out(*this);
  if (PlanPixelRect(c, tl, w, h, out) || PlanFractionalRect(c, tl, w, h, kShift, out)) return;
  const float r = std::clamp(c.radius * t.scale, 0.f, std::min(w, h) * 0.5f);
  const SpriteShape s = BoxSprite(c, w, h, r, t.scale, false);
  const bool single = !c.gradient && !(s.strokeWidth > 0 && s.stroke.a > 0);
  if (single && s.fill.a == 0) return;
  if (single ? PlanSprite(Opaque(s, out), {tl.x + w * 0.5f, tl.y + h * 0.5f}, kShift, atlas_, out)
             : PlanSprite(s, {tl.x + w * 0.5f, tl.y + h * 0.5f}, kShift, atlas_, out))
    return;
  out.alpha = 255;
  if (PlanNinePart(c, tl, w, h, s.radius, s.strokeWidth, kShift, atlas_, out)) return;
  Int(kRect);
  Num(tl.x + w * 0.5f + kShift);
  Num(tl.y + h * 0.5f + kShift);
  Num(w);
  Num(h);
  Num(s.radius);
  Num(c.rotation);
  Rgba(c.color);
  Int(c.gradient ? 1 : 0);
  Rgba(c.color2);
  Rgba(c.stroke);
  Num(s.strokeWidth);
}

void CanvasPlan::Circle(const DrawCmd& c, const ViewXform& t) {
  const float r = c.w * t.scale;
  if (r <= 0) return;
  const Vec2 centre = t({c.x, c.y});
  Target out(*this);
  const SpriteShape s = DiscSprite(c, r, t.scale, false);
  const bool single = !(s.strokeWidth > 0 && s.stroke.a > 0);
  if (single && s.fill.a == 0) return;
  if (PlanSprite(single ? Opaque(s, out) : s, centre, kShift, atlas_, out)) return;
  Int(kCircle);
  Num(centre.x + kShift);
  Num(centre.y + kShift);
  Num(r);
  Rgba(c.color);
  Rgba(c.stroke);
  Num(c.strokeWidth * t.scale);
}

void CanvasPlan::Line(const DrawCmd& c, const ViewXform& t) {
  Vec2 a = t({c.x, c.y}), b = t({c.w, c.h});
  const float r = std::max(c.radius * t.scale * 0.5f, 0.5f);
  Target out(*this);
  DrawCmd opaque = c;
  out.alpha = ToRgba8(c.color).a;
  if (out.alpha == 0) return;
  opaque.color.a = 1;
  if (PlanLine(opaque, a, b, r, view_, kShift, false, atlas_, out) != LinePlan::Geometry) return;
  Int(kLine);
  Num(a.x + kShift);
  Num(a.y + kShift);
  Num(b.x + kShift);
  Num(b.y + kShift);
  Num(r);
  Rgba(c.color);
}

void CanvasPlan::Capsules(const DrawList& list, const DrawCmd& c, const ViewXform& t) {
  for (const Capsule& k : list.capsulesOf(c)) {
    const CapsuleLook* look = list.lookOf(k);
    if (!look) continue;
    const CapsuleLines lines = LinesOf(*look, k, c.shape);
    for (const DrawCmd* l : {&lines.glow, &lines.body}) {
      Blend(l->additive);
      Line(*l, t);
      if (l->inner > 0) Line(InnerOf(*l), t);
    }
  }
}

void CanvasPlan::Triangles(const DrawList& list, const DrawCmd& c, const ViewXform& t) {
  if (c.count < 3 || static_cast<size_t>(c.first) + c.count > list.points.size()) return;
  const uint32_t n = c.count - c.count % 3;
  Int(kTriangles);
  Rgba(c.color);
  Int(static_cast<int32_t>(n));
  for (uint32_t i = 0; i < n; ++i) {
    const Vec2 p = t(list.points[c.first + i]);
    Num(p.x + kShift);
    Num(p.y + kShift);
  }
}

void CanvasPlan::Text(const DrawCmd& c, std::string_view chars, const ViewXform& t) {
  if (chars.empty() || c.color.a <= 0 || c.fontSize * t.scale < 1) return;
  const Vec2 at = t({c.x, c.y});
  Int(kText);
  Num(at.x);
  Num(at.y);
  Num(c.fontSize * t.scale);
  Num(c.maxWidth > 0 ? c.maxWidth * t.scale : 0.f);
  Int(static_cast<int32_t>(c.align));
  Int(c.bold ? 1 : 0);
  Num(c.rotation);
  Rgba(c.color);
  Rgba(c.shadow);
  Int(static_cast<int32_t>(bytes_.size()));
  Int(static_cast<int32_t>(chars.size()));
  bytes_.insert(bytes_.end(), chars.begin(), chars.end());
  Num(c.x);
  Num(c.y);
}

}  // namespace eng
