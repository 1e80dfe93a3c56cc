#include "platform/sprite_atlas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace eng {

namespace {

constexpr float kQuantum = 4;  // sizes are keyed in quarter pixels
constexpr float kDegToRad = 3.14159265f / 180.f;

int32_t Q(float v) { return static_cast<int32_t>(std::lround(v * kQuantum)); }
float DeQ(int32_t v) { return static_cast<float>(v) / kQuantum; }
// Colours key a sprite with their opacity in steps of four levels: fading sparks and twinkling
// stars then share a few dozen sprites, at most two levels off.
int32_t Pack(Rgba8 c) {
  const uint32_t a = std::min(255u, (c.a + 2u) / 4u * 4u);
  return static_cast<int32_t>((a << 24) | (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b);
}
Rgba8 Unpack(int32_t v) {
  const uint32_t u = static_cast<uint32_t>(v);
  return {static_cast<uint8_t>(u >> 16), static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 24)};
}

// Premultiplied colour in 0..1.
struct Premul {
  float r = 0, g = 0, b = 0, a = 0;
};
Premul P(Rgba8 c, float cover = 1) {
  float a = c.a / 255.f * cover;
  return {c.r / 255.f * a, c.g / 255.f * a, c.b / 255.f * a, a};
}
Premul Mix(Premul x, Premul y, float t) {
  return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}
Premul Over(Premul top, Premul under) {
  float k = 1 - top.a;
  return {top.r + under.r * k, top.g + under.g * k, top.b + under.b * k, top.a + under.a * k};
}
Premul Add(Premul x, Premul y) { return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; }
// Share of a pixel inside an edge at `dist` from its centre, for a pixel `span` wide across it.
float Cover(float dist, float span) { return std::clamp(0.5f - dist / span, 0.f, 1.f); }

// Signed distances (negative inside) in pixels, about the shape's centre.
float RoundBox(float x, float y, float hw, float hh, float r) {
  float qx = std::fabs(x) - (hw - r), qy = std::fabs(y) - (hh - r);
  float ox = std::max(qx, 0.f), oy = std::max(qy, 0.f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.f) - r;
}
float Segment(float along, float across, float halfLength, float halfThick) {
  float a = std::max(std::fabs(along) - halfLength, 0.f);
  return std::sqrt(a * a + across * across) - halfThick;
}

// A fill with an outline inside its edge; the outline's inner edge fades over a pixel too.
Premul Filled(float dist, float span, Premul fill, Rgba8 stroke, float strokeWidth) {
  if (strokeWidth > 0 && stroke.a > 0) {
    float inset = std::max(strokeWidth, 0.51f);
    fill = Mix(P(stroke), fill, Cover(dist + inset, span));
  }
  float c = Cover(dist, span);
  return {fill.r * c, fill.g * c, fill.b * c, fill.a * c};
}
Premul Filled(float dist, float span, Premul fill, const SpriteShape& s) {
  return Filled(dist, span, fill, s.stroke, s.strokeWidth);
}

// A pixel is wider across a slanted edge than across an upright one (up to the diagonal): the
// fade spans the pixel's own width along the edge's normal, as its covered area does.
template <typename F>
float Span(F outer, float px, float py, float d) {
  if (d <= -2) return 1;
  const float gx = outer(px + 0.25f, py) - outer(px - 0.25f, py), gy = outer(px, py + 0.25f) - outer(px, py - 0.25f);
  const float g = std::sqrt(gx * gx + gy * gy);
  return g > 1e-4f ? std::clamp((std::fabs(gx) + std::fabs(gy)) / g, 1.f, 1.4143f) : 1.f;
}

uint32_t Argb(Premul col) {
  const float a = std::min(col.a, 1.f);
  if (a <= 0) return 0;
  const float k = 255.f / a;
  auto ch = [k](float v) { return static_cast<uint32_t>(std::clamp(v * k, 0.f, 255.f) + 0.5f); };
  const uint32_t A = static_cast<uint32_t>(a * 255.f + 0.5f);
  return (A << 24) | (ch(col.r) << 16) | (ch(col.g) << 8) | ch(col.b);
}
// Exact colour (pieces meet plain fills of the same colour, so no rounding of the opacity).
int32_t PackExact(Rgba8 c) {
  return static_cast<int32_t>((uint32_t(c.a) << 24) | (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b);
}

}  // namespace

bool SpriteAtlas::Key::operator==(const Key& o) const { return std::memcmp(v, o.v, sizeof v) == 0; }
size_t SpriteAtlas::KeyHash::operator()(const Key& k) const {
  uint64_t h = 1469598103934665603ull;
  for (int32_t x : k.v) h = (h ^ static_cast<uint32_t>(x)) * 1099511628211ull;
  return static_cast<size_t>(h);
}

SpriteAtlas::SpriteAtlas(int pageSize, int maxPages) { Configure(pageSize, maxPages); }

void SpriteAtlas::Configure(int pageSize, int maxPages) {
  pageSize_ = std::max(pageSize, kMaxSprite + 8);
  maxPages_ = std::max(maxPages, 1);
  whiteUV_ = 2.f / static_cast<float>(pageSize_);
  Reset();
}

void SpriteAtlas::KeepPixels(bool keep) {
  if (keep_ == keep) return;
  keep_ = keep;
  Reset();  // what was baked before is not in the kept pixels
  if (!keep) {
    std::vector<uint32_t>().swap(keptArgb_);
    std::vector<uint8_t>().swap(keptCover_);
  }
}

void SpriteAtlas::Upload(int page, int x, int y, int w, int h, const uint32_t* px) {
  if (upload_) upload_(page, x, y, w, h, px);
}

void SpriteAtlas::Keep(Sprite& sp) {
  if (!keep_) return;
  const int pw = sp.w + 2;
  if (sp.tinted) {
    sp.kept = keptCover_.size();
    for (int j = 0; j < sp.h; ++j) {
      for (int i = 0; i < sp.w; ++i)
        keptCover_.push_back(static_cast<uint8_t>(pixels_[static_cast<size_t>(j + 1) * pw + i + 1] >> 24));
      keptCover_.insert(keptCover_.end(), kKeptPad, 0);
    }
  } else {
    sp.kept = keptArgb_.size();
    for (int j = 0; j < sp.h; ++j) {
      const uint32_t* row = pixels_.data() + static_cast<size_t>(j + 1) * pw + 1;
      keptArgb_.insert(keptArgb_.end(), row, row + sp.w);
      keptArgb_.insert(keptArgb_.end(), kKeptPad, 0u);
    }
  }
}

void SpriteAtlas::Reset() {
  sprites_.clear();
  rows_.clear();
  keptArgb_.clear();
  keptCover_.clear();
  shelves_.clear();
  pages_ = 0;
  OpenPage();
}

void SpriteAtlas::OpenPage() {
  const int page = pages_++;
  nextShelfY_ = 0;
  // A white block for plain geometry drawn in the same batches, at the same place on every page.
  shelves_.push_back({page, 0, 4, 4});
  nextShelfY_ = 4;
  const uint32_t white[16] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu,
                              0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu,
                              0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
  Upload(page, 0, 0, 4, 4, white);
}

bool SpriteAtlas::Allocate(int w, int h, int& page, int& x, int& y) {
  // Shelves of a few heights: a sprite goes on the first shelf of its height with room left.
  const int sh = h <= 64 ? (h + 3) / 4 * 4 : (h + 15) / 16 * 16;
  if (w > pageSize_ || sh > pageSize_) return false;
  for (Shelf& s : shelves_)
    if (s.h == sh && s.x + w <= pageSize_) {
      page = s.page;
      x = s.x;
      y = s.y;
      s.x += w;
      return true;
    }
  if (nextShelfY_ + sh > pageSize_) {
    if (pages_ >= maxPages_) return false;
    OpenPage();
  }
  page = pages_ - 1;
  shelves_.push_back({page, nextShelfY_, sh, w});
  x = 0;
  y = nextShelfY_;
  nextShelfY_ += sh;
  return true;
}

SpriteAtlas::Key SpriteAtlas::MakeKey(const SpriteShape& s, int phaseX, int phaseY) const {
  Key k{};
  k.v[0] = static_cast<int32_t>(s.kind) | (s.additive << 4) | (s.tinted << 5) | (s.gradient << 6);
  k.v[1] = Q(s.hw);
  k.v[2] = Q(s.hh);
  k.v[3] = Q(s.radius);
  // Turns in steps that move the shape's farthest point by half a pixel at most (a quarter pixel
  // off at worst, as for its place), whole degrees at the finest, folded by the shape's symmetry:
  // spinning sparks reuse few sprites.
  int period = 360;
  if (s.kind == SpriteShape::Kind::Disc) period = 1;
  else if (s.kind == SpriteShape::Kind::Strip) period = 360;
  else if (s.kind == SpriteShape::Kind::Capsule || !s.gradient) period = 180;
  if (s.kind == SpriteShape::Kind::Box && !s.gradient && k.v[1] == k.v[2]) period = 90;
  int step = 1;
  if (s.kind == SpriteShape::Kind::Box || s.kind == SpriteShape::Kind::Capsule) {
    const float reach = s.kind == SpriteShape::Kind::Box ? std::sqrt(s.hw * s.hw + s.hh * s.hh) : s.hw + s.hh;
    const float most = reach > 0 ? 0.5f / reach / kDegToRad : 90.f;
    for (int d : {45, 30, 18, 15, 10, 9, 6, 5, 3, 2})  // steps that divide every period
      if (static_cast<float>(d) <= most) {
        step = d;
        break;
      }
  }
  const int rot = static_cast<int>(std::lround(s.rotation / static_cast<float>(step))) * step;
  k.v[4] = ((rot % period) + period) % period;
  // A tinted shape is white; with a second layer the first keeps its share of the opacity.
  k.v[5] = s.tinted ? -256 + (s.inner > 0 ? s.fill.a : 255) : Pack(s.fill);
  k.v[6] = s.gradient ? Pack(s.fill2) : 0;
  k.v[7] = s.strokeWidth > 0 && s.stroke.a > 0 ? Pack(s.stroke) : 0;
  k.v[8] = k.v[7] ? Q(s.strokeWidth) : 0;
  k.v[9] = s.inner > 0 ? Q(s.inner) : 0;
  k.v[10] = k.v[9] ? Pack(s.innerColour) : 0;
  k.v[11] = phaseX;
  k.v[12] = phaseY;
  return k;
}

bool SpriteAtlas::Place(const SpriteShape& shape, float cx, float cy, Placed& out) {
  // Half extents of the shape on screen, for the sprite's size and its sub-pixel steps.
  const float c = std::fabs(std::cos(shape.rotation * kDegToRad)), s = std::fabs(std::sin(shape.rotation * kDegToRad));
  float ex = shape.hw, ey = shape.hw;
  if (shape.kind == SpriteShape::Kind::Box) {
    ex = shape.hw * c + shape.hh * s;
    ey = shape.hw * s + shape.hh * c;
  } else if (shape.kind == SpriteShape::Kind::Capsule) {
    ex = shape.hw * c + shape.hh;
    ey = shape.hw * s + shape.hh;
  } else if (shape.kind == SpriteShape::Kind::Strip) {
    ex = ey = shape.hh;
  }
  if (2 * std::max(ex, ey) + 4 > kMaxSprite) return false;
  // Sprites land on quarter pixels.
  const int steps = 4;
  // A strip is stretched along its line: only its position across matters.
  const bool upright = shape.kind == SpriteShape::Kind::Strip && std::lround(shape.rotation) % 180 == 0;
  const bool across = shape.kind == SpriteShape::Kind::Strip && !upright;
  if (upright) cy = 0;
  if (across) cx = 0;
  const long qx = std::lround(cx * steps), qy = std::lround(cy * steps);
  const long ix = qx >= 0 ? qx / steps : -((-qx + steps - 1) / steps);
  const long iy = qy >= 0 ? qy / steps : -((-qy + steps - 1) / steps);
  const int phaseX = static_cast<int>(qx - ix * steps), phaseY = static_cast<int>(qy - iy * steps);
  const Key key = MakeKey(shape, phaseX, phaseY);
  if (bakeLimit_ > 0 && frameBakes_ >= bakeLimit_ && !sprites_.contains(key)) return false;
  const Sprite* sp = Find(key, [&](Sprite& baked) {
    ++frameBakes_;
    // Bake from the key's own values, so every shape that shares a sprite gets the same one.
    SpriteShape q = shape;
    q.hw = DeQ(key.v[1]);
    q.hh = DeQ(key.v[2]);
    q.radius = DeQ(key.v[3]);
    q.rotation = static_cast<float>(key.v[4]);
    q.fill = q.tinted ? Rgba8{255, 255, 255, static_cast<uint8_t>(key.v[5] + 256)} : Unpack(key.v[5]);
    if (q.gradient) q.fill2 = Unpack(key.v[6]);
    if (key.v[7]) q.stroke = Unpack(key.v[7]);
    if (key.v[10]) q.innerColour = Unpack(key.v[10]);
    q.strokeWidth = DeQ(key.v[8]);
    q.inner = DeQ(key.v[9]);
    return Bake(q, static_cast<float>(phaseX) / steps, static_cast<float>(phaseY) / steps, baked);
  });
  if (!sp) return false;
  Fill(out, *sp);
  out.x = static_cast<int>(ix) - sp->ox;
  out.y = static_cast<int>(iy) - sp->oy;
  return true;
}

template <typename F>
const SpriteAtlas::Sprite* SpriteAtlas::Find(const Key& key, F bake) {
  auto it = sprites_.find(key);
  if (it != sprites_.end()) return &it->second;
  Sprite sp{};
  if (!bake(sp)) {
    if (resetThisFrame_) return nullptr;
    // Every page full: start over, once a frame at most. The copies queued so far go to the
    // renderer first, which draws them before it lets a texture change.
    resetThisFrame_ = true;
    ++resets_;
    if (beforeReset_) beforeReset_();
    Reset();
    if (!bake(sp)) return nullptr;
  }
  return &sprites_.emplace(key, sp).first->second;
}

size_t SpriteAtlas::MarkRows(int w, int h) {
  const size_t at = rows_.size();
  const int pw = w + 2;
  for (int j = 0; j < h; ++j) {
    const uint32_t* row = pixels_.data() + static_cast<size_t>(j + 1) * pw + 1;
    int first = 0, end = w;
    while (first < w && row[first] == 0) ++first;
    while (end > first && row[end - 1] == 0) --end;
    if (first == end) first = end = 0;
    rows_.push_back(static_cast<uint16_t>(first));
    rows_.push_back(static_cast<uint16_t>(end));
  }
  return at;
}

void SpriteAtlas::Fill(Placed& out, const Sprite& sp) const {
  const float k = static_cast<float>(pageSize_);
  out.page = sp.page;
  out.x = out.y = 0;
  out.w = sp.w;
  out.h = sp.h;
  out.sx = sp.x;
  out.sy = sp.y;
  out.u0 = static_cast<float>(sp.x) / k;
  out.v0 = static_cast<float>(sp.y) / k;
  out.u1 = static_cast<float>(sp.x + sp.w) / k;
  out.v1 = static_cast<float>(sp.y + sp.h) / k;
  out.rows = rows_.data() + sp.rows;
  out.argb = keep_ && !sp.tinted ? keptArgb_.data() + sp.kept : nullptr;
  out.stride = sp.w + kKeptPad;
  out.cover = keep_ && sp.tinted ? keptCover_.data() + sp.kept : nullptr;
}

bool SpriteAtlas::PlacePiece(const BoxPiece& p, Placed& out) {
  if (p.w <= 0 || p.h <= 0 || p.w + 2 > pageSize_ || p.h + 2 > pageSize_) return false;
  Key key{};
  const bool outline = p.strokeWidth > 0 && p.stroke.a > 0;
  key.v[0] = 8 | (p.additive << 4) | (p.gradient << 6);
  key.v[1] = p.w | (p.h << 16);
  key.v[2] = Q(p.x0);
  key.v[3] = Q(p.y0);
  key.v[4] = Q(p.x1);
  key.v[5] = Q(p.y1);
  key.v[6] = Q(p.radius);
  key.v[7] = PackExact(p.fill);
  key.v[8] = p.gradient ? PackExact(p.fill2) : 0;
  key.v[9] = p.gradient ? Q(p.gy0) : 0;
  key.v[10] = p.gradient ? Q(p.gy1) : 0;
  key.v[11] = outline ? PackExact(p.stroke) : 0;
  key.v[12] = outline ? Q(p.strokeWidth) : 0;
  const Sprite* sp = Find(key, [&](Sprite& baked) {
    // From the key's own values, as for shapes.
    BoxPiece q = p;
    q.x0 = DeQ(key.v[2]);
    q.y0 = DeQ(key.v[3]);
    q.x1 = DeQ(key.v[4]);
    q.y1 = DeQ(key.v[5]);
    q.radius = DeQ(key.v[6]);
    q.gy0 = DeQ(key.v[9]);
    q.gy1 = DeQ(key.v[10]);
    q.strokeWidth = DeQ(key.v[12]);
    if (!outline) q.stroke = {0, 0, 0, 0};
    return BakePiece(q, baked);
  });
  if (!sp) return false;
  Fill(out, *sp);
  return true;
}

bool SpriteAtlas::BakePiece(const BoxPiece& p, Sprite& out) {
  int page = 0, ax = 0, ay = 0;
  if (!Allocate(p.w + 2, p.h + 2, page, ax, ay)) return false;
  ++bakes_;
  const int pw = p.w + 2;
  pixels_.assign(static_cast<size_t>(pw) * (p.h + 2), 0);
  const float cx = (p.x0 + p.x1) * 0.5f, cy = (p.y0 + p.y1) * 0.5f;
  const float hw = (p.x1 - p.x0) * 0.5f, hh = (p.y1 - p.y0) * 0.5f;
  const float radius = std::clamp(p.radius, 0.f, std::min(hw, hh));
  auto outer = [&](float px, float py) { return RoundBox(px - cx, py - cy, hw, hh, radius); };
  const float gh = std::max(p.gy1 - p.gy0, 1e-3f);
  for (int j = 0; j < p.h; ++j) {
    const float py = static_cast<float>(j) + 0.5f;
    const Premul fill = P(p.gradient ? GradientAt(p.fill, p.fill2, (py - p.gy0) / gh) : p.fill);
    for (int i = 0; i < p.w; ++i) {
      const float px = static_cast<float>(i) + 0.5f;
      const float d = outer(px, py);
      if (d > 1) continue;
      pixels_[static_cast<size_t>(j + 1) * pw + (i + 1)] =
          Argb(Filled(d, Span(outer, px, py, d), fill, p.stroke, p.strokeWidth));
    }
  }
  Upload(page, ax, ay, pw, p.h + 2, pixels_.data());
  out = {page, ax + 1, ay + 1, p.w, p.h, 0, 0, MarkRows(p.w, p.h), 0, false};
  Keep(out);
  return true;
}

bool SpriteAtlas::Bake(const SpriteShape& s, float fx, float fy, Sprite& out) {
  const float cr = std::cos(s.rotation * kDegToRad), sr = std::sin(s.rotation * kDegToRad);
  float ex = s.hw, ey = s.hw;
  const bool strip = s.kind == SpriteShape::Kind::Strip;
  const bool upright = strip && std::lround(s.rotation) % 180 == 0;
  if (s.kind == SpriteShape::Kind::Box) {
    ex = s.hw * std::fabs(cr) + s.hh * std::fabs(sr);
    ey = s.hw * std::fabs(sr) + s.hh * std::fabs(cr);
  } else if (s.kind == SpriteShape::Kind::Capsule) {
    ex = s.hw * std::fabs(cr) + s.hh;
    ey = s.hw * std::fabs(sr) + s.hh;
  } else if (strip) {
    ex = ey = s.hh;
  }
  // The centre sits at (rx + fx, ry + fy); one pixel of fringe and room on every side. A strip
  // is one pixel long.
  int rx = static_cast<int>(std::ceil(ex + 1.f)), ry = static_cast<int>(std::ceil(ey + 1.f));
  if (strip) (upright ? ry : rx) = 0;
  const int w = 2 * rx + 1, h = 2 * ry + 1;
  int page = 0, ax = 0, ay = 0;
  // A transparent border keeps neighbours apart.
  if (!Allocate(w + 2, h + 2, page, ax, ay)) return false;
  ++bakes_;
  const int pw = w + 2;
  pixels_.assign(static_cast<size_t>(pw) * (h + 2), 0);
  const float ccx = static_cast<float>(rx) + fx + (strip && !upright ? 0.5f : 0.f);
  const float ccy = static_cast<float>(ry) + fy + (upright ? 0.5f : 0.f);
  const Premul fill = P(s.fill), fill2 = P(s.fill2);
  const float radius = std::min(s.radius, std::min(s.hw, s.hh));
  // Distance to the outline, negative inside.
  auto outer = [&](float px, float py) {
    switch (s.kind) {
      case SpriteShape::Kind::Box: return RoundBox(px * cr + py * sr, -px * sr + py * cr, s.hw, s.hh, radius);
      case SpriteShape::Kind::Strip: return (upright ? std::fabs(px) : std::fabs(py)) - s.hh;
      case SpriteShape::Kind::Disc: return std::sqrt(px * px + py * py) - s.hw;
      case SpriteShape::Kind::Capsule: return Segment(px * cr + py * sr, -px * sr + py * cr, s.hw, s.hh);
    }
    return 1.f;
  };
  // Round shapes: the distance and its direction at once (one root a pixel, where working the
  // direction out from nearby distances took five); the second layer lies about the same spine.
  const bool round = s.kind == SpriteShape::Kind::Disc || s.kind == SpriteShape::Kind::Capsule;
  auto roundShape = [&](float px, float py, float& dist, float& span) {
    float gx = px, gy = py;  // from the nearest point of the spine (the centre of a disc)
    if (s.kind == SpriteShape::Kind::Capsule) {
      const float along = px * cr + py * sr, across = -px * sr + py * cr;
      const float over = std::max(std::fabs(along) - s.hw, 0.f) * (along < 0 ? -1.f : 1.f);
      gx = over * cr - across * sr;
      gy = over * sr + across * cr;
    }
    dist = std::sqrt(gx * gx + gy * gy);
    span = dist > 1e-4f ? std::clamp((std::fabs(gx) + std::fabs(gy)) / dist, 1.f, 1.4143f) : 1.f;
  };
  const float outerSize = s.kind == SpriteShape::Kind::Disc ? s.hw : s.hh;
  // A tinted round shape is white in one or two layers: most of a crowd's bakes.
  auto isWhite = [](Rgba8 c) { return c.r == 255 && c.g == 255 && c.b == 255; };
  const bool whiteInner = s.inner > 0 && s.kind != SpriteShape::Kind::Strip;
  const bool white = round && isWhite(s.fill) && !(s.strokeWidth > 0 && s.stroke.a > 0) &&
                     (!whiteInner || isWhite(s.innerColour));
  const float whiteShare = s.fill.a / 255.f, innerShare = s.innerColour.a / 255.f;
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      const float px = static_cast<float>(i) + 0.5f - ccx, py = static_cast<float>(j) + 0.5f - ccy;
      float d = 0, span = 1, spine = 0;
      if (round) {
        roundShape(px, py, spine, span);
        d = spine - outerSize;
        if (d > 1) continue;
        if (d <= -2) span = 1;
      } else if (s.kind == SpriteShape::Kind::Box) {
        // The same for a box: its distance, and the direction from its outline, at once.
        const float lx = px * cr + py * sr, ly = -px * sr + py * cr;
        const float qx = std::fabs(lx) - (s.hw - radius), qy = std::fabs(ly) - (s.hh - radius);
        const OutlinePoint o = RoundedOutline(qx, qy, radius);
        d = o.d;
        float gx = o.gx, gy = o.gy;
        if (d > 1) continue;
        if (lx < 0) gx = -gx;
        if (ly < 0) gy = -gy;
        span = d > -2 ? std::clamp(std::fabs(gx * cr - gy * sr) + std::fabs(gx * sr + gy * cr), 1.f, 1.4143f) : 1.f;
      } else {
        d = outer(px, py);
        if (d > 1) continue;
        span = Span(outer, px, py, d);
      }
      if (white) {
        // Only the opacity to work out; the same as the general way below.
        float a = whiteShare * Cover(d, span);
        if (whiteInner) {
          const float in = innerShare * Cover(spine - s.inner, span);
          a = s.additive ? a + in : in + a * (1 - in);
        }
        a = std::min(a, 1.f);
        pixels_[static_cast<size_t>(j + 1) * pw + (i + 1)] =
            a <= 0 ? 0u : (static_cast<uint32_t>(a * 255.f + 0.5f) << 24) | 0xFFFFFFu;
        continue;
      }
      Premul col;
      if (s.kind == SpriteShape::Kind::Box) {
        Premul f = fill;
        if (s.gradient) {
          const float ly = -px * sr + py * cr;
          f = Mix(fill, fill2, std::clamp((ly + s.hh) / std::max(2 * s.hh, 1e-3f), 0.f, 1.f));
        }
        col = Filled(d, span, f, s);
      } else {
        col = Filled(d, span, fill, s);
        if (s.inner > 0 && s.kind != SpriteShape::Kind::Strip) {
          const float di = spine - s.inner;
          Premul in = P(s.innerColour, Cover(di, span));
          col = s.additive ? Add(col, in) : Over(in, col);
        }
      }
      pixels_[static_cast<size_t>(j + 1) * pw + (i + 1)] = Argb(col);
    }
  Upload(page, ax, ay, pw, h + 2, pixels_.data());
  out = {page, ax + 1, ay + 1, w, h, rx, ry, MarkRows(w, h), 0, s.tinted};
  Keep(out);
  return true;
}

}  // namespace eng
