#include "platform/shape_plan.h"

#include <algorithm>
#include <cmath>

namespace eng {

Rgba8 ToRgba8(Color c) {
  auto ch = [](float v) { return static_cast<uint8_t>(std::lround(mathf::Clamp01(v) * 255.f)); };
  return {ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}

SpriteShape BoxSprite(const DrawCmd& c, float w, float h, float radius, float scale, bool tint) {
  SpriteShape s;
  s.kind = SpriteShape::Kind::Box;
  s.additive = c.additive;
  s.hw = w * 0.5f;
  s.hh = h * 0.5f;
  s.radius = radius < 0.5f ? 0.f : radius;
  s.rotation = c.rotation;
  s.fill = ToRgba8(c.color);
  s.gradient = c.gradient;
  s.fill2 = ToRgba8(c.color2);
  s.stroke = ToRgba8(c.stroke);
  s.strokeWidth = c.strokeWidth * scale;
  s.tinted = tint && !s.gradient && !(s.strokeWidth > 0 && s.stroke.a > 0);
  return s;
}

SpriteShape DiscSprite(const DrawCmd& c, float radius, float scale, bool tint) {
  SpriteShape s;
  s.kind = SpriteShape::Kind::Disc;
  s.additive = c.additive;
  s.hw = radius;
  s.fill = ToRgba8(c.color);
  s.stroke = ToRgba8(c.stroke);
  s.strokeWidth = c.strokeWidth * scale;
  s.tinted = tint && !(s.strokeWidth > 0 && s.stroke.a > 0);
  return s;
}

SpriteShape CapsuleSprite(const DrawCmd& c, float halfLength, float halfThickness, float degrees, bool tint) {
  SpriteShape s;
  s.kind = SpriteShape::Kind::Capsule;
  s.additive = c.additive;
  s.hw = halfLength;
  s.hh = halfThickness;
  s.rotation = degrees;
  s.fill = ToRgba8(c.color);
  s.tinted = tint;
  return s;
}

SpriteShape StripSprite(const DrawCmd& c, float halfThickness, bool across, bool tint) {
  SpriteShape s;
  s.kind = SpriteShape::Kind::Strip;
  s.additive = c.additive;
  s.hh = halfThickness;
  s.rotation = across ? 90.f : 0.f;
  s.fill = ToRgba8(c.color);
  s.tinted = tint;
  return s;
}

DrawCmd InnerOf(const DrawCmd& c) {
  DrawCmd d = c;
  d.color = c.color2;
  d.radius = c.radius * c.inner;
  d.w = c.kind == DrawCmd::Kind::Circle ? c.w * c.inner : c.w;
  d.stroke = Color(0, 0, 0, 0);
  d.inner = 0;
  return d;
}

CapsuleLines LinesOf(const CapsuleLook& look, const Capsule& e, ShapeId shape) {
  CapsuleLines l;
  for (DrawCmd* d : {&l.glow, &l.body}) {
    d->kind = DrawCmd::Kind::Line;
    d->shape = shape;
    d->x = e.a.x;
    d->y = e.a.y;
    d->w = e.b.x;
    d->h = e.b.y;
  }
  l.glow.additive = true;
  l.glow.radius = look.glowWidth;
  l.glow.color = look.glow;
  l.glow.inner = look.glowInner;
  l.glow.color2 = look.glowMiddle;
  l.body.radius = look.width;
  l.body.color = look.body;
  l.body.inner = look.inner;
  l.body.color2 = look.core;
  return l;
}

bool ClipSegment(Vec2& a, Vec2& b, float x0, float y0, float x1, float y1, bool& cutA, bool& cutB) {
  float t0 = 0, t1 = 1;
  const Vec2 d = b - a;
  const float p[4] = {-d.x, d.x, -d.y, d.y}, q[4] = {a.x - x0, x1 - a.x, a.y - y0, y1 - a.y};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const float r = q[i] / p[i];
    if (p[i] < 0) t0 = std::max(t0, r);
    else t1 = std::min(t1, r);
  }
  if (t0 > t1) return false;
  cutA = t0 > 0;
  cutB = t1 < 1;
  const Vec2 a0 = a;
  a = a0 + d * t0;
  b = a0 + d * t1;
  return true;
}

bool PlanSprite(const SpriteShape& s, Vec2 centre, float shift, SpriteAtlas& atlas, PlanTarget& out) {
  SpriteAtlas::Placed at;
  if (!atlas.Place(s, centre.x + shift, centre.y + shift, at)) return false;
  const float x0 = static_cast<float>(at.x), y0 = static_cast<float>(at.y);
  out.Copy(at, x0, y0, x0 + static_cast<float>(at.w), y0 + static_cast<float>(at.h),
           s.tinted ? s.fill : Rgba8{255, 255, 255, 255});
  return true;
}

LinePlan PlanLine(const DrawCmd& c, Vec2& a, Vec2& b, float r, const PixelRect& view, float shift, bool tint,
                  SpriteAtlas& atlas, PlanTarget& out) {
  // Walls run far past the view: only the part near it is drawn. An end cut off lies outside the
  // view by more than the line's half thickness, so its cap would not show either.
  bool cutA = false, cutB = false;
  const float m = r + 1;
  const Vec2 a0 = a, b0 = b;
  if (!ClipSegment(a, b, static_cast<float>(view.x) - m, static_cast<float>(view.y) - m,
                   static_cast<float>(view.x + view.w) + m, static_cast<float>(view.y + view.h) + m, cutA, cutB))
    return LinePlan::Hidden;
  if (cutA && cutB && (std::fabs(a.x - b.x) < 1e-3f || std::fabs(a.y - b.y) < 1e-3f) && (b - a).Length() > 64) {
    // A long upright or level line across the view: its cross-section, stretched.
    const bool upright = std::fabs(a.x - b.x) < 1e-3f;
    const SpriteShape s = StripSprite(c, r, !upright, tint);
    SpriteAtlas::Placed at;
    if (atlas.Place(s, a.x + shift, a.y + shift, at)) {
      float x0 = static_cast<float>(at.x), y0 = static_cast<float>(at.y), x1 = x0 + static_cast<float>(at.w),
            y1 = y0 + static_cast<float>(at.h);
      // The ends lie outside the view: whole pixels there change nothing seen, and let the copy
      // go straight into a surface.
      if (upright) {
        y0 = std::floor(std::min(a.y, b.y) + shift);
        y1 = std::ceil(std::max(a.y, b.y) + shift);
      } else {
        x0 = std::floor(std::min(a.x, b.x) + shift);
        x1 = std::ceil(std::max(a.x, b.x) + shift);
      }
      out.Copy(at, x0, y0, x1, y1, s.tinted ? s.fill : Rgba8{255, 255, 255, 255});
      return LinePlan::Copied;
    }
  }
  // A short line partly out of the view keeps its own length: cut, it would be a new look at
  // every place along the edge (bullets leaving the view), baked anew each frame.
  if ((cutA || cutB) && ((b0 - a0).Length() * 0.5f + r) * 2 + 4 <= static_cast<float>(SpriteAtlas::kMaxSprite)) {
    a = a0;
    b = b0;
  }
  Vec2 d = (b - a).Normalized();
  if (d == Vec2{}) d = {1, 0};
  const SpriteShape s = CapsuleSprite(c, (b - a).Length() * 0.5f, r, std::atan2(d.y, d.x) * 180.f / mathf::Pi, tint);
  return PlanSprite(s, (a + b) * 0.5f, shift, atlas, out) ? LinePlan::Copied : LinePlan::Geometry;
}

bool PlanPixelRect(const DrawCmd& c, Vec2 tl, float w, float h, PlanTarget& out) {
  // Backgrounds and dim layers need no antialiasing; as fills they cost a fraction of anything
  // else, which matters for full-screen layers.
  if (c.radius > 0 || c.rotation != 0 || (c.strokeWidth > 0 && c.stroke.a > 0)) return false;
  auto whole = [](float v) { return std::fabs(v - std::round(v)) < 0.01f; };
  if (!whole(tl.x) || !whole(tl.y) || !whole(w) || !whole(h)) return false;
  out.Begin();
  const int x = static_cast<int>(std::lround(tl.x)), y = static_cast<int>(std::lround(tl.y));
  const int iw = static_cast<int>(std::lround(w)), ih = static_cast<int>(std::lround(h));
  const Rgba8 top = ToRgba8(c.color), bottom = ToRgba8(c.gradient ? c.color2 : c.color);
  if (!c.gradient || top == bottom) {
    out.Fill(top, x, y, iw, ih);
    return true;
  }
  // One band per distinct 8-bit colour down the gradient: exact, and few bands.
  auto at = [&](int row) {
    float k = ih > 1 ? (static_cast<float>(row) + 0.5f) / static_cast<float>(ih) : 0.f;
    auto mix = [k](uint8_t a, uint8_t b) { return static_cast<uint8_t>(std::lround(a + (b - a) * k)); };
    return Rgba8{mix(top.r, bottom.r), mix(top.g, bottom.g), mix(top.b, bottom.b), mix(top.a, bottom.a)};
  };
  int start = 0;
  Rgba8 band = at(0);
  for (int row = 1; row <= ih; ++row) {
    Rgba8 next = row < ih ? at(row) : Rgba8{};
    if (row == ih || !(next == band)) {
      out.Fill(band, x, y + start, iw, row - start);
      start = row;
      band = next;
    }
  }
  return true;
}

bool PlanFractionalRect(const DrawCmd& c, Vec2 tl, float w, float h, float shift, PlanTarget& out) {
  // A band whose height the layout scaled: edges as antialiased triangles would give them, for
  // the price of a fill.
  if (c.radius > 0 || c.rotation != 0 || c.gradient || (c.strokeWidth > 0 && c.stroke.a > 0)) return false;
  if (w < 8 || h < 8 || w * h < 4096) return false;
  out.Begin();
  const float x0 = tl.x + shift, y0 = tl.y + shift, x1 = x0 + w, y1 = y0 + h;
  const int ix0 = static_cast<int>(std::ceil(x0)), iy0 = static_cast<int>(std::ceil(y0));
  const int ix1 = static_cast<int>(std::floor(x1)), iy1 = static_cast<int>(std::floor(y1));
  const Rgba8 col = ToRgba8(c.color);
  auto fill = [&](int x, int y, int fw, int fh, float cover) {
    const auto a = static_cast<uint8_t>(std::lround(col.a * std::clamp(cover, 0.f, 1.f)));
    if (a == 0 || fw <= 0 || fh <= 0) return;
    out.Fill({col.r, col.g, col.b, a}, x, y, fw, fh);
  };
  const float left = static_cast<float>(ix0) - x0, right = x1 - static_cast<float>(ix1);
  const float top = static_cast<float>(iy0) - y0, bottom = y1 - static_cast<float>(iy1);
  const int iw = ix1 - ix0, ih = iy1 - iy0;
  fill(ix0, iy0, iw, ih, 1);
  fill(ix0 - 1, iy0, 1, ih, left);
  fill(ix1, iy0, 1, ih, right);
  fill(ix0, iy0 - 1, iw, 1, top);
  fill(ix0, iy1, iw, 1, bottom);
  fill(ix0 - 1, iy0 - 1, 1, 1, left * top);
  fill(ix1, iy0 - 1, 1, 1, right * top);
  fill(ix0 - 1, iy1, 1, 1, left * bottom);
  fill(ix1, iy1, 1, 1, right * bottom);
  return true;
}

bool PlanNinePart(const DrawCmd& c, Vec2 tl, float w, float h, float radius, float strokeWidth, float shift,
                  SpriteAtlas& atlas, PlanTarget& out) {
  // Panels and cards on a phone. Away from the corners a row of the edge depends only on the
  // distance to that edge, so the picture is the one sprite baking would give.
  if (c.rotation != 0) return false;
  auto quarter = [](float v) { return std::round(v * 4.f) / 4.f; };
  const float X0 = quarter(tl.x + shift), Y0 = quarter(tl.y + shift);
  const float X1 = quarter(tl.x + w + shift), Y1 = quarter(tl.y + h + shift);
  const Rgba8 stroke = ToRgba8(c.stroke);
  if (stroke.a == 0) strokeWidth = 0;
  // Beyond `m` from an edge nothing of the corner, the outline or the fringe is left.
  const float m = std::max(radius, (strokeWidth > 0 ? std::max(strokeWidth, 0.51f) : 0.f) + 1.5f);
  const int px0 = static_cast<int>(std::floor(X0)) - 1, px1 = static_cast<int>(std::ceil(X1)) + 1;
  const int py0 = static_cast<int>(std::floor(Y0)) - 1, py1 = static_cast<int>(std::ceil(Y1)) + 1;
  // First pixel (column or row) whose centre lies at least m inside the near edge, and the
  // first past the far one.
  const int cL = static_cast<int>(std::ceil(X0 + m - 0.5f)), cR = static_cast<int>(std::floor(X1 - m - 0.5f)) + 1;
  const int rT = static_cast<int>(std::ceil(Y0 + m - 0.5f)), rB = static_cast<int>(std::floor(Y1 - m - 0.5f)) + 1;
  if (cR - cL < 2 || rB - rT < 2) return false;
  if (cL - px0 + 2 > SpriteAtlas::kMaxSprite || rT - py0 + 2 > SpriteAtlas::kMaxSprite) return false;
  out.Begin();

  BoxPiece base;
  base.radius = radius;
  base.fill = ToRgba8(c.color);
  base.gradient = c.gradient;
  base.fill2 = ToRgba8(c.gradient ? c.color2 : c.color);
  base.stroke = stroke;
  base.strokeWidth = strokeWidth;
  base.additive = c.additive;
  // A piece covering target pixels [x, x + pw) x [y, y + ph), copied stretched over
  // [x, x + dw) x [y, y + dh).
  auto piece = [&](BoxPiece p, int x, int y, int pw, int ph, int dw, int dh) {
    p.w = pw;
    p.h = ph;
    p.x0 += X0 - static_cast<float>(x);
    p.x1 += X1 - static_cast<float>(x);
    p.y0 += Y0 - static_cast<float>(y);
    p.y1 += Y1 - static_cast<float>(y);
    p.gy0 = Y0 - static_cast<float>(y);
    p.gy1 = Y1 - static_cast<float>(y);
    SpriteAtlas::Placed at;
    if (!atlas.PlacePiece(p, at)) return false;
    out.Copy(at, static_cast<float>(x), static_cast<float>(y), static_cast<float>(x + dw), static_cast<float>(y + dh),
             {255, 255, 255, 255});
    return true;
  };
  // The middle rows and the top and bottom columns: the box reaches far past the piece along
  // the edge, so the piece is the same wherever along it it is cut.
  const float far = 2 * m + 8;
  BoxPiece across = base;  // a column of the top or bottom edge
  across.x0 = static_cast<float>(cL) - far - X0;
  across.x1 = static_cast<float>(cL) + far + 1 - X1;
  const int wl = cL - px0, wr = px1 - cR, ht = rT - py0, hb = py1 - rB;
  bool ok = piece(base, px0, py0, wl, ht, wl, ht) && piece(base, cR, py0, wr, ht, wr, ht) &&
            piece(base, px0, rB, wl, hb, wl, hb) && piece(base, cR, rB, wr, hb, wr, hb) &&
            piece(across, cL, py0, 1, ht, cR - cL, ht) && piece(across, cL, rB, 1, hb, cR - cL, hb);
  // The middle rows, in bands of one colour.
  const float boxH = std::max(Y1 - Y0, 1e-3f);
  auto colourAt = [&](int row) {
    return c.gradient ? GradientAt(base.fill, base.fill2, (static_cast<float>(row) + 0.5f - Y0) / boxH) : base.fill;
  };
  Rgba8 band = colourAt(rT);
  for (int start = rT, row = rT + 1; ok && row <= rB; ++row) {
    const Rgba8 next = row < rB ? colourAt(row) : Rgba8{};
    if (row < rB && next == band) continue;
    BoxPiece side = base;  // one row of the left or right edge, in the band's colour
    side.gradient = false;
    side.fill = band;
    side.y0 = static_cast<float>(start) - far - Y0;
    side.y1 = static_cast<float>(start) + far + 1 - Y1;
    ok = piece(side, px0, start, wl, 1, wl, row - start) && piece(side, cR, start, wr, 1, wr, row - start);
    if (band.a > 0 && cR > cL && row > start) out.Fill(band, cL, start, cR - cL, row - start);
    start = row;
    band = next;
  }
  return ok;
}

}  // namespace eng
