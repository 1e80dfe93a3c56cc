#include "platform/sdl/draw_executor.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string_view>
#include <utility>

#include "platform/sdl/pixel_rows.h"
#include "platform/shape_plan.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace eng {

namespace {
constexpr float kFringe = 1.0f;  // width of the antialiasing fringe, target pixels

SDL_Color Sdl(Rgba8 c) { return {c.r, c.g, c.b, c.a}; }
SDL_Color ToSdl(Color c) { return Sdl(ToRgba8(c)); }
SDL_Color Transparent(SDL_Color c) { return {c.r, c.g, c.b, 0}; }

// Corner segments for an arc of a given radius in pixels: smooth without wasting vertices.
int ArcSegments(float radius, float sweepDeg) {
  int n = static_cast<int>(std::ceil(std::sqrt(std::max(radius, 0.f)) * 2.2f * sweepDeg / 90.f));
  return std::clamp(n, 1, static_cast<int>(sweepDeg / 5));
}

void Rotate(std::vector<Vec2>& pts, Vec2 centre, float degrees) {
  if (degrees == 0) return;
  const float a = degrees * mathf::Pi / 180.f, cs = std::cos(a), sn = std::sin(a);
  for (Vec2& p : pts) {
    Vec2 d = p - centre;
    // Screen y points down, so this turns clockwise on screen for positive degrees.
    p = {centre.x + d.x * cs - d.y * sn, centre.y + d.x * sn + d.y * cs};
  }
}
}  // namespace

// The engine's plans (shape_plan.h) draw through the executor's fills and copies.
class DrawExecutor::Target final : public PlanTarget {
 public:
  explicit Target(DrawExecutor& ex) : ex_(ex) {}
  void Begin() override { ex_.Flush(); }
  void Fill(Rgba8 col, int x, int y, int w, int h) override { ex_.FillPixels(Sdl(col), x, y, w, h); }
  void Copy(const SpriteAtlas::Placed& at, float x0, float y0, float x1, float y1, Rgba8 tint) override {
    ex_.Copy(at, x0, y0, x1, y1, Sdl(tint));
  }

 private:
  DrawExecutor& ex_;
};

DrawExecutor::DrawExecutor(SDL_Renderer* renderer, const std::string& fontPath)
    : renderer_(renderer), text_(renderer, fontPath), atlas_(kPageSize, kMaxPages) {
  // SDL's software rasterizer samples triangles at pixel corners, so its geometry lands half a
  // pixel up and left of where a GPU puts it; sprites follow the geometry of their renderer.
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer_, &info) == 0 && std::string_view(info.name) == "software") {
    spriteShift_ = -0.5f;
    tint_ = false;
  }
  atlas_.OnReset([this] {
    RunQueue();  // before the kept pixels go
    Flush();
  });
  atlas_.SetUploader([this](int page, int x, int y, int w, int h, const uint32_t* px) { Upload(page, x, y, w, h, px); });
  atlas_.Configure(kPageSize, kMaxPages);  // the first page's white block, now that it has somewhere to go
}

DrawExecutor::~DrawExecutor() {
  for (SDL_Texture* t : pages_)
    if (t) SDL_DestroyTexture(t);
}

void DrawExecutor::Upload(int page, int x, int y, int w, int h, const uint32_t* px) {
  if (!atlasOk_ || surfaceCopies_) return;
  while (static_cast<int>(pages_.size()) <= page) {
    const int n = atlas_.pageSize();
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, n, n);
    if (!t) {
      atlasOk_ = false;  // everything is drawn as geometry from here on
      return;
    }
    SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
    // Cleared a band at a time: a whole page of zeros would be 16 MB more at the peak.
    const int band = 64;
    std::vector<uint32_t> clear(static_cast<size_t>(n) * band, 0);
    for (int top = 0; top < n; top += band) {
      const SDL_Rect strip{0, top, n, std::min(band, n - top)};
      SDL_UpdateTexture(t, &strip, clear.data(), n * 4);
    }
    pages_.push_back(t);
  }
  const SDL_Rect r{x, y, w, h};
  SDL_UpdateTexture(pages_[static_cast<size_t>(page)], &r, px, w * 4);
}

void DrawExecutor::Execute(const DrawList& list, SDL_Rect view, bool fillBackground) {
  if (list.width <= 0 || list.height <= 0 || view.w <= 0 || view.h <= 0) return;
  const ViewXform t(list, view.x, view.y, view.w);
  view_ = view;
  SDL_RenderSetClipRect(renderer_, &view);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  if (fillBackground) {
    SDL_Color bg = ToSdl(list.clear);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
    SDL_RenderFillRect(renderer_, &view);
  }
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  additive_ = false;
  SizePages(view);
  atlas_.BeginFrame();
  for (const DrawCmd& c : list.cmds) {
    if (c.kind == DrawCmd::Kind::Capsules) {
      Capsules(list, c, t);  // a run switches for each of its lines
      continue;
    }
    Blend(c.additive);
    if (c.kind == DrawCmd::Kind::Line) LineCommand(c, t);
    else DrawCommand(*this, list, c, t);
  }
  Flush();
  RunQueue();
  additive_ = false;
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_RenderSetClipRect(renderer_, nullptr);
}

void DrawExecutor::Blend(bool additive) {
  if (additive == additive_) return;
  Flush();
  additive_ = additive;
  SDL_SetRenderDrawBlendMode(renderer_, additive_ ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
}

void DrawExecutor::LineCommand(const DrawCmd& c, const ViewXform& t) {
  if (Halo(c, t)) return;  // the line and its inner part at once
  Line(c, t);
  if (c.inner > 0) Line(InnerOf(c), t);
}

void DrawExecutor::Capsules(const DrawList& list, const DrawCmd& c, const ViewXform& t) {
  for (const Capsule& k : list.capsulesOf(c)) {
    const CapsuleLook* look = list.lookOf(k);
    if (!look) continue;
    const CapsuleLines lines = LinesOf(*look, k, c.shape);
    Blend(true);
    LineCommand(lines.glow, t);
    Blend(false);
    LineCommand(lines.body, t);
  }
}

void DrawExecutor::SizePages(SDL_Rect view) {
  // Page textures as the target needs them: a crowd at a window's size fits one page, at a
  // phone's full size three (the software renderer's surface keeps no pages at all).
  if (surfaceCopies_) return;
  const double area = static_cast<double>(view.w) * view.h;
  const int want = std::clamp(static_cast<int>(std::ceil(area / kPixelsPerPage)), 1, kMaxPages);
  if (want == atlas_.maxPages()) return;
  Flush();
  while (static_cast<int>(pages_.size()) > want) {
    if (pages_.back()) SDL_DestroyTexture(pages_.back());
    pages_.pop_back();
  }
  atlas_.Configure(kPageSize, want);
}

void DrawExecutor::Flush() {
  if (!index_.empty()) {
    RunQueue();  // queued before this batch
    SDL_Texture* tex = atlasOk_ && !surfaceCopies_ && batchPage_ < static_cast<int>(pages_.size())
                           ? pages_[static_cast<size_t>(batchPage_)]
                           : nullptr;
    if (tex) SDL_SetTextureBlendMode(tex, additive_ ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    else SDL_SetRenderDrawBlendMode(renderer_, additive_ ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(renderer_, tex, verts_.data(), static_cast<int>(verts_.size()), index_.data(),
                       static_cast<int>(index_.size()));
  }
  verts_.clear();
  index_.clear();
}

SDL_Vertex DrawExecutor::Plain(Vec2 p, SDL_Color c) const {
  return {{p.x, p.y}, c, {atlas_.whiteU(), atlas_.whiteV()}};
}

bool DrawExecutor::Sprite(const SpriteShape& s, Vec2 centre) {
  Target out(*this);
  return atlasOk_ && PlanSprite(s, centre, spriteShift_, atlas_, out);
}

void DrawExecutor::Copy(const SpriteAtlas::Placed& at, float x0, float y0, float x1, float y1, SDL_Color tint) {
  // SDL adds a texture's light through its slowest, generic copy, and its per-copy setup costs
  // as much as a small sprite's pixels: sprites go straight in where the surface is known.
  if (surface_ && x0 == std::floor(x0) && y0 == std::floor(y0) && x1 == std::floor(x1) && y1 == std::floor(y1) &&
      CopyIntoSurface(at, static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0), static_cast<int>(y1 - y0),
                      tint))
    return;
  if (at.page != batchPage_) {
    Flush();  // a batch draws from one page
    batchPage_ = at.page;
  }
  const int b = static_cast<int>(verts_.size());
  verts_.push_back({{x0, y0}, tint, {at.u0, at.v0}});
  verts_.push_back({{x1, y0}, tint, {at.u1, at.v0}});
  verts_.push_back({{x0, y1}, tint, {at.u0, at.v1}});
  verts_.push_back({{x1, y1}, tint, {at.u1, at.v1}});
  // Both triangles from the same corner: SDL's software renderer sees the pair as one
  // rectangle and copies it instead of filling two triangles (about eight times faster).
  index_.insert(index_.end(), {b, b + 1, b + 3, b, b + 3, b + 2});
}

void DrawExecutor::ConvexShape(const std::vector<Vec2>& rawPath, const std::vector<SDL_Color>& rawFill, SDL_Color stroke,
                               float strokeWidth) {
  // Repeated points (where the arcs of a capsule meet) would make zero-area triangles, which
  // SDL's software rasterizer still draws as lines: seams in anything translucent.
  std::vector<Vec2>& path = dedupPath_;
  std::vector<SDL_Color>& fill = dedupFill_;
  path.clear();
  fill.clear();
  const bool perVertex = rawFill.size() == rawPath.size();
  for (size_t i = 0; i < rawPath.size(); ++i) {
    if (!path.empty()) {
      Vec2 d = rawPath[i] - path.back();
      if (d.x * d.x + d.y * d.y < 1e-4f) continue;
    }
    path.push_back(rawPath[i]);
    if (perVertex) fill.push_back(rawFill[i]);
  }
  while (path.size() > 1) {
    Vec2 d = path.front() - path.back();
    if (d.x * d.x + d.y * d.y >= 1e-4f) break;
    path.pop_back();
    if (perVertex) fill.pop_back();
  }
  if (!perVertex && !rawFill.empty()) fill.push_back(rawFill.front());
  const size_t n = path.size();
  if (n < 3 || fill.empty()) return;
  // Orientation, so that normals point outward whichever way the path runs.
  float area = 0;
  for (size_t i = 0; i < n; ++i) {
    const Vec2 a = path[i], b = path[(i + 1) % n];
    area += a.x * b.y - b.x * a.y;
  }
  if (std::fabs(area) < 1e-4f) return;
  const float side = area > 0 ? 1.f : -1.f;
  // Vertex normals: the mean of the two edge normals, lengthened for the corner (miter), capped
  // so that sharp tips do not throw long spikes.
  normals_.resize(n);
  for (size_t i = 0; i < n; ++i) {
    const Vec2 prev = path[(i + n - 1) % n], cur = path[i], next = path[(i + 1) % n];
    Vec2 e0 = (cur - prev).Normalized(), e1 = (next - cur).Normalized();
    Vec2 n0{e0.y * side, -e0.x * side}, n1{e1.y * side, -e1.x * side};
    Vec2 m = n0 + n1;
    float d = m.x * m.x + m.y * m.y;
    if (e0 == Vec2{} || e1 == Vec2{}) {
      m = e0 == Vec2{} ? n1 : n0;  // a repeated point: take the other edge's normal
    } else if (d < 1e-6f) {
      m = n0;  // a full turn back: no sensible corner, keep the edge's normal
    } else {
      m = m * (2.f / d);  // length 1 / cos(half the turn)
      float len = m.Length();
      if (len > 3.f) m = m * (3.f / len);
    }
    normals_[i] = m;
  }
  auto colourAt = [&](size_t i) { return fill.size() == n ? fill[i] : fill.front(); };
  const bool outline = strokeWidth > 0 && stroke.a > 0;
  const float half = kFringe * 0.5f;

  auto emit = [&](Vec2 p, SDL_Color c) {
    verts_.push_back(Plain(p, c));
    return static_cast<int>(verts_.size() - 1);
  };
  auto quad = [&](int a0, int a1, int b0, int b1) {  // a0-b0 edge one, a1-b1 edge two
    index_.insert(index_.end(), {a0, b0, a1, a1, b0, b1});
  };
  // Outer fringe: from p + n*half (transparent) to p - n*half (opaque).
  const int base = static_cast<int>(verts_.size());
  for (size_t i = 0; i < n; ++i) {
    SDL_Color c = outline ? stroke : colourAt(i);
    emit(path[i] + normals_[i] * half, Transparent(c));
    emit(path[i] - normals_[i] * half, c);
  }
  for (size_t i = 0; i < n; ++i) {
    size_t j = (i + 1) % n;
    quad(base + static_cast<int>(2 * i), base + static_cast<int>(2 * j), base + static_cast<int>(2 * i + 1),
         base + static_cast<int>(2 * j + 1));
  }
  int innerBase = base + 1, innerStride = 2;  // vertices where the fill begins
  if (outline) {
    // The outline ring runs from the fringe inward by the stroke width; the fill starts there.
    const float inset = std::max(strokeWidth, half + 0.01f);
    const int ring = static_cast<int>(verts_.size());
    for (size_t i = 0; i < n; ++i) {
      emit(path[i] - normals_[i] * inset, stroke);
      emit(path[i] - normals_[i] * inset, colourAt(i));
    }
    for (size_t i = 0; i < n; ++i) {
      size_t j = (i + 1) % n;
      quad(base + static_cast<int>(2 * i + 1), base + static_cast<int>(2 * j + 1), ring + static_cast<int>(2 * i),
           ring + static_cast<int>(2 * j));
    }
    innerBase = ring + 1;
  }
  // Interior as a fan.
  for (size_t i = 1; i + 1 < n; ++i)
    index_.insert(index_.end(), {innerBase, innerBase + static_cast<int>(i) * innerStride,
                                 innerBase + static_cast<int>(i + 1) * innerStride});
}

bool DrawExecutor::PixelRect(const DrawCmd& c, Vec2 tl, float w, float h) {
  Target out(*this);
  if (!PlanPixelRect(c, tl, w, h, out)) return false;
  SDL_SetRenderDrawBlendMode(renderer_, additive_ ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
  return true;
}

bool DrawExecutor::FractionalRect(const DrawCmd& c, Vec2 tl, float w, float h) {
  // Placed as the renderer's triangles would be.
  Target out(*this);
  if (!PlanFractionalRect(c, tl, w, h, spriteShift_, out)) return false;
  SDL_SetRenderDrawBlendMode(renderer_, additive_ ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
  return true;
}

void DrawExecutor::SetTargetSurface(SDL_Surface* s) {
  RunQueue();  // into the surface they were meant for
  surface_ = s;
  const bool usable = SurfaceUsable();
  if (usable) text_.KeepCoverage();
  if (usable == surfaceCopies_) return;
  // Sprites are baked anew for the other way of copying them.
  Flush();
  surfaceCopies_ = usable;
  tint_ = usable;  // tinted copies into the surface cost what plain ones do; SDL's are slow
  for (SDL_Texture* t : pages_)
    if (t) SDL_DestroyTexture(t);
  pages_.clear();
  atlasOk_ = true;
  atlas_.KeepPixels(usable);
}

bool DrawExecutor::SurfaceUsable() const {
  return surface_ && (surface_->format->format == SDL_PIXELFORMAT_ARGB8888 ||
                      surface_->format->format == SDL_PIXELFORMAT_RGB888);
}

template <class Rows> bool DrawExecutor::IntoSurface(SDL_Rect r, bool flushOwn, Rows rows, bool queued) {
  SDL_Rect in;
  const SDL_Rect whole{0, 0, surface_->w, surface_->h};
  if (!SDL_IntersectRect(&r, &view_, &in) || !SDL_IntersectRect(&in, &whole, &r)) return true;
  if (flushOwn) Flush();
  SDL_RenderFlush(renderer_);  // what SDL was given lies below
  if (queued) {
    rows(r, false);
    return true;
  }
  RunQueue();
  if (SDL_MUSTLOCK(surface_) && SDL_LockSurface(surface_) != 0) return false;
  rows(r, surface_->format->format == SDL_PIXELFORMAT_ARGB8888);
  if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
  return true;
}

uint32_t* DrawExecutor::SurfaceRow(int y, int x) const {
  return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface_->pixels) + y * surface_->pitch) + x;
}

bool DrawExecutor::CopyIntoSurface(const SpriteAtlas::Placed& at, int x, int y, int w, int h, SDL_Color tint) {
  // Stretched only as the executor stretches: one row or column drawn out along an edge.
  if ((!at.argb && !at.cover) || !SurfaceUsable() || (w != at.w && at.w != 1) || (h != at.h && at.h != 1)) return false;
  if (at.cover && tint.a == 0) return true;
  if (w == at.w && h == at.h) {
    // Queued: a crowd's copies then go in band by band.
    return IntoSurface(
        {x, y, w, h}, true,
        [&](const SDL_Rect& r, bool) {
          queue_.push_back({x, y, at.stride, r.y, r.y + r.h, r.x - x, r.x + r.w - x,
                            at.argb ? static_cast<size_t>(at.argb - atlas_.keptArgb())
                                    : static_cast<size_t>(at.cover - atlas_.keptCover()),
                            at.rows ? static_cast<size_t>(at.rows - atlas_.rowExtents()) : 0, tint, !at.argb, additive_,
                            at.rows != nullptr, std::min(view_.x + view_.w, surface_->w) - x});
        },
        true);
  }
  // Stretched (long edges and lines): a row of texels made once, tinted, then blended as SDL
  // blends a stretched texture.
  return IntoSurface({x, y, w, h}, true, [&](const SDL_Rect& r, bool alpha) {
    row_.resize(static_cast<size_t>(r.w));
    for (int j = 0; j < r.h; ++j) {
      const size_t from = static_cast<size_t>(at.h == 1 ? 0 : r.y - y + j) * at.stride;
      if (j == 0 || at.h != 1)
        for (int i = 0; i < r.w; ++i) {
          const size_t k = from + static_cast<size_t>(at.w == 1 ? 0 : r.x - x + i);
          uint32_t& px = row_[static_cast<size_t>(i)];
          if (at.argb) {
            px = at.argb[k];
          } else {
            const uint32_t a = at.cover[k] * uint32_t(tint.a) / 255;
            px = (a << 24) | (uint32_t(tint.r) << 16) | (uint32_t(tint.g) << 8) | tint.b;
          }
        }
      uint32_t* dst = SurfaceRow(r.y + j, r.x);
      if (additive_)
        pixels::AddRow(row_.data(), dst, r.w, alpha);
      else
        pixels::BlendRowExact(row_.data(), dst, r.w, alpha);
    }
  });
}

void DrawExecutor::RunQueue() {
  if (queue_.empty()) return;
  // (Only run-length coded surfaces need a lock; neither the window's nor an offscreen one is.)
  if (SDL_MUSTLOCK(surface_) && SDL_LockSurface(surface_) != 0) {
    queue_.clear();
    return;
  }
  const bool alpha = surface_->format->format == SDL_PIXELFORMAT_ARGB8888;
  // Bands of about 64 KB of the target: they stay in the near caches with the rows added into them.
  const int band = std::clamp((64 << 10) / std::max(surface_->pitch, 1), 16, 512);
  bands_.resize(static_cast<size_t>((surface_->h + band - 1) / band));
  // Only the bands the copies reach are walked: the queue is run before every text and fill,
  // often with a few copies in it, and a tall target has hundreds of bands.
  size_t firstBand = bands_.size(), endBand = 0;
  for (size_t i = 0; i < queue_.size(); ++i) {
    int b = queue_[i].y0 / band;
    firstBand = std::min(firstBand, static_cast<size_t>(b));
    for (; b * band < queue_[i].y1; ++b) bands_[static_cast<size_t>(b)].push_back(static_cast<uint32_t>(i));
    endBand = std::max(endBand, static_cast<size_t>(b));
  }
  const uint32_t* argb = atlas_.keptArgb();
  const uint8_t* cover = atlas_.keptCover();
  const uint16_t* extents = atlas_.rowExtents();
  // Held here: the kernels' stores could otherwise alias them, so they would be read anew a row.
  uint8_t* const base = static_cast<uint8_t*>(surface_->pixels);
  const size_t pitch = static_cast<size_t>(surface_->pitch);
  for (size_t b = firstBand; b < endBand; ++b) {
    const int top = static_cast<int>(b) * band, bottom = top + band;
    for (uint32_t i : bands_[b]) {
      const Queued q = queue_[i];
      const uint16_t* rows = extents + q.rows;
      // Only the part of each row that is not clear.
      for (int ty = std::max(q.y0, top); ty < std::min(q.y1, bottom); ++ty) {
        const int j = ty - q.y;
        const int first = q.extents ? std::max<int>(rows[2 * j], q.clipL) : q.clipL;
        const int end = q.extents ? std::min<int>(rows[2 * j + 1], q.clipR) : q.clipR;
        if (first >= end) continue;
        const size_t from = q.src + static_cast<size_t>(j) * q.w + first;
        uint32_t* dst = reinterpret_cast<uint32_t*>(base + static_cast<size_t>(ty) * pitch) + (q.x + first);
        // Run on over clear pixels (each kept row has room past its end) to whole runs of eight,
        // within the view: clear pixels leave the target as it is.
        const int n = first + ((end - first + 7) & ~7) <= q.runR ? (end - first + 7) & ~7 : end - first;
        if (!q.cover)
          q.additive ? pixels::AddRow(argb + from, dst, n, alpha) : pixels::BlendRow(argb + from, dst, n);
        else
          q.additive ? pixels::AddTinted(cover + from, dst, n, alpha, q.tint) : pixels::BlendTinted(cover + from, dst, n, q.tint);
      }
    }
    bands_[b].clear();
  }
  queue_.clear();
  if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
}

namespace {
// Keeps x where |k x + c| <= limit, narrowing [lo, hi] to it (emptying it when no x is).
void Within(float k, float c, float limit, float& lo, float& hi) {
  if (std::fabs(k) < 1e-6f) {
    if (std::fabs(c) > limit) lo = hi + 1;
    return;
  }
  float x0 = (-limit - c) / k, x1 = (limit - c) / k;
  if (x0 > x1) std::swap(x0, x1);
  lo = std::max(lo, x0);
  hi = std::min(hi, x1);
}
}  // namespace

bool DrawExecutor::TurnedBoxIntoSurface(const SpriteShape& s, Vec2 centre) {
  // Spinning, shrinking sparks take a new look nearly every frame (size, turn and place): as
  // sprites they would be baked over and over, so small turned boxes of one colour are worked
  // out straight into the surface. Their edges fade as a baked sprite's do.
  if (!surfaceCopies_ || !s.tinted || s.kind != SpriteShape::Kind::Box || !SurfaceUsable()) return false;
  const float turn = std::fmod(std::fabs(s.rotation), 90.f);
  if (turn < 0.01f || turn > 89.99f) return false;  // upright: few looks, kept as sprites
  const float reach = std::sqrt(s.hw * s.hw + s.hh * s.hh) + 1;
  if (reach > 48) return false;
  const SDL_Color tint = Sdl(s.fill);
  if (tint.a == 0) return true;
  const float cr = std::cos(s.rotation * mathf::Pi / 180.f), sr = std::sin(s.rotation * mathf::Pi / 180.f);
  const float cx = centre.x + spriteShift_, cy = centre.y + spriteShift_;
  const float radius = std::min(s.radius, std::min(s.hw, s.hh));
  const float ix = s.hw - radius, iy = s.hh - radius;
  const int x0 = static_cast<int>(std::floor(cx - reach)), y0 = static_cast<int>(std::floor(cy - reach));
  const int x1 = static_cast<int>(std::ceil(cx + reach)), y1 = static_cast<int>(std::ceil(cy + reach));
  return IntoSurface({x0, y0, x1 - x0, y1 - y0}, true, [&](const SDL_Rect& box, bool alpha) {
    if (cover_.size() < static_cast<size_t>(box.w)) cover_.resize(static_cast<size_t>(box.w));
    for (int y = box.y; y < box.y + box.h; ++y) {
      const float py = static_cast<float>(y) + 0.5f - cy;
      // Pixel centres within a pixel of the box: |along| <= hw + 1, |across| <= hh + 1, both
      // linear in x along the row.
      float lo = -1e9f, hi = 1e9f;
      Within(cr, py * sr, s.hw + 1, lo, hi);
      Within(-sr, py * cr, s.hh + 1, lo, hi);
      if (lo > hi) continue;
      const int from = std::max(box.x, static_cast<int>(std::ceil(cx + lo - 0.5f)));
      const int to = std::min(box.x + box.w, static_cast<int>(std::floor(cx + hi - 0.5f)) + 1);
      if (from >= to) continue;
      for (int x = from; x < to; ++x) {
        const float px = static_cast<float>(x) + 0.5f - cx;
        const float lx = px * cr + py * sr, ly = py * cr - px * sr;
        // Distance to the rounded outline and its direction in the box's axes.
        const float qx = std::fabs(lx) - ix, qy = std::fabs(ly) - iy;
        const auto [d, gx, gy] = RoundedOutline(qx, qy, radius);
        float span = 1;
        if (d > -2) span = std::clamp(std::fabs(gx * cr - gy * sr) + std::fabs(gx * sr + gy * cr), 1.f, 1.4143f);
        const float cov = std::clamp(0.5f - d / span, 0.f, 1.f);
        cover_[static_cast<size_t>(x - from)] = static_cast<uint8_t>(static_cast<int>(cov * 255.f + 0.5f));
      }
      uint32_t* dst = SurfaceRow(y, from);
      additive_ ? pixels::AddTinted(cover_.data(), dst, to - from, alpha, tint) : pixels::BlendTinted(cover_.data(), dst, to - from, tint);
    }
  });
}

bool DrawExecutor::BlendIntoSurface(SDL_Color col, int x, int y, int w, int h) {
  if (!SurfaceUsable()) return false;
  return IntoSurface({x, y, w, h}, false, [&](const SDL_Rect& r, bool alpha) {
    // dst = dst * (255 - a) / 255 + src * a / 255 per channel, rounded down as SDL does, with
    // x / 255 taken as (x + 1 + (x >> 8)) >> 8 (exact for these products).
    const uint32_t a = col.a, inv = 255 - a;
    auto mul = [](uint32_t u, uint32_t v) { return static_cast<uint16_t>(u * v / 255); };
    // Per byte in memory order: blue, green, red, alpha (none kept without an alpha channel).
    const uint16_t keep[4] = {static_cast<uint16_t>(inv), static_cast<uint16_t>(inv), static_cast<uint16_t>(inv),
                              static_cast<uint16_t>(alpha ? inv : 0)};
    const uint16_t add[4] = {mul(col.b, a), mul(col.g, a), mul(col.r, a), static_cast<uint16_t>(alpha ? a : 0)};
    for (int row = r.y; row < r.y + r.h; ++row) {
      uint8_t* p = static_cast<uint8_t*>(surface_->pixels) + row * surface_->pitch + r.x * 4;
      const int n = r.w * 4;
      int i = 0;
#if defined(__SSE2__)
      const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi16(1);
      const __m128i k = _mm_setr_epi16(keep[0], keep[1], keep[2], keep[3], keep[0], keep[1], keep[2], keep[3]);
      const __m128i s = _mm_setr_epi16(add[0], add[1], add[2], add[3], add[0], add[1], add[2], add[3]);
      auto blend = [&](__m128i v) {
        v = _mm_mullo_epi16(v, k);
        v = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(v, one), _mm_srli_epi16(v, 8)), 8);
        return _mm_add_epi16(v, s);
      };
      for (; i + 16 <= n; i += 16) {
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i lo = blend(_mm_unpacklo_epi8(d, zero)), hi = blend(_mm_unpackhi_epi8(d, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), _mm_packus_epi16(lo, hi));
      }
#endif
      for (; i < n; ++i) {
        const uint32_t v = p[i] * static_cast<uint32_t>(keep[i & 3]);
        p[i] = static_cast<uint8_t>(((v + 1 + (v >> 8)) >> 8) + add[i & 3]);
      }
    }
  });
}

void DrawExecutor::FillPixels(SDL_Color col, int x, int y, int w, int h) {
  if (col.a == 0 || w <= 0 || h <= 0) return;
  if (surface_ && !additive_ && col.a < 255 && w * h >= 1024 && BlendIntoSurface(col, x, y, w, h)) return;
  SDL_SetRenderDrawBlendMode(renderer_, additive_ ? SDL_BLENDMODE_ADD
                                        : col.a == 255 ? SDL_BLENDMODE_NONE
                                                       : SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer_, col.r, col.g, col.b, col.a);
  SDL_Rect r{x, y, w, h};
  RunQueue();
  SDL_RenderFillRect(renderer_, &r);
}

bool DrawExecutor::NinePart(const DrawCmd& c, Vec2 tl, float w, float h, float radius, float strokeWidth) {
  if (!atlasOk_) return false;
  Target out(*this);
  const bool ok = PlanNinePart(c, tl, w, h, radius, strokeWidth, spriteShift_, atlas_, out);
  SDL_SetRenderDrawBlendMode(renderer_, additive_ ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
  // A piece fails only when the pages fill a second time in one frame; the box is then drawn
  // again as geometry, over what was placed of it (one frame's blemish).
  return ok;
}

void DrawExecutor::Rect(const DrawCmd& c, const ViewXform& t) {
  if (c.w <= 0 || c.h <= 0) return;
  const Vec2 tl = t({c.x, c.y});
  const float w = c.w * t.scale, h = c.h * t.scale;
  if (PixelRect(c, tl, w, h) || FractionalRect(c, tl, w, h)) return;
  const float r = std::clamp(c.radius * t.scale, 0.f, std::min(w, h) * 0.5f);
  {
    const SpriteShape s = BoxSprite(c, w, h, r, t.scale, tint_);
    if (TurnedBoxIntoSurface(s, {tl.x + w * 0.5f, tl.y + h * 0.5f})) return;
    if (Sprite(s, {tl.x + w * 0.5f, tl.y + h * 0.5f})) return;
    if (NinePart(c, tl, w, h, s.radius, s.strokeWidth)) return;
  }
  path_.clear();
  if (r < 0.5f) {
    path_ = {tl, {tl.x + w, tl.y}, {tl.x + w, tl.y + h}, {tl.x, tl.y + h}};
  } else {
    const int seg = ArcSegments(r, 90);
    const Vec2 centres[4] = {{tl.x + w - r, tl.y + r}, {tl.x + w - r, tl.y + h - r}, {tl.x + r, tl.y + h - r}, {tl.x + r, tl.y + r}};
    const float starts[4] = {-90, 0, 90, 180};  // top-right, bottom-right, bottom-left, top-left
    for (int k = 0; k < 4; ++k)
      for (int s = 0; s <= seg; ++s) {
        float a = (starts[k] + 90.f * static_cast<float>(s) / static_cast<float>(seg)) * mathf::Pi / 180.f;
        path_.push_back({centres[k].x + std::cos(a) * r, centres[k].y + std::sin(a) * r});
      }
  }
  colours_.clear();
  if (c.gradient) {
    const SDL_Color top = ToSdl(c.color), bottom = ToSdl(c.color2);
    for (const Vec2& p : path_) {
      float k = mathf::Clamp01((p.y - tl.y) / h);
      auto mix = [k](Uint8 a, Uint8 b) { return static_cast<Uint8>(std::lround(a + (b - a) * k)); };
      colours_.push_back({mix(top.r, bottom.r), mix(top.g, bottom.g), mix(top.b, bottom.b), mix(top.a, bottom.a)});
    }
  } else {
    colours_.push_back(ToSdl(c.color));
  }
  Rotate(path_, {tl.x + w * 0.5f, tl.y + h * 0.5f}, c.rotation);
  ConvexShape(path_, colours_, ToSdl(c.stroke), c.strokeWidth * t.scale);
}

void DrawExecutor::Circle(const DrawCmd& c, const ViewXform& t) {
  const float r = c.w * t.scale;
  if (r <= 0) return;
  const Vec2 centre = t({c.x, c.y});
  {
    const SpriteShape s = DiscSprite(c, r, t.scale, tint_);
    if (Sprite(s, centre)) return;
  }
  const int seg = std::max(8, ArcSegments(r, 360) );
  path_.clear();
  for (int s = 0; s < seg; ++s) {
    float a = 2 * mathf::Pi * static_cast<float>(s) / static_cast<float>(seg);
    path_.push_back({centre.x + std::cos(a) * r, centre.y + std::sin(a) * r});
  }
  colours_.assign(1, ToSdl(c.color));
  ConvexShape(path_, colours_, ToSdl(c.stroke), c.strokeWidth * t.scale);
}

void DrawExecutor::Line(const DrawCmd& c, const ViewXform& t) {
  Vec2 a = t({c.x, c.y}), b = t({c.w, c.h});
  const float r = std::max(c.radius * t.scale * 0.5f, 0.5f);
  if (!atlasOk_) {
    bool cutA = false, cutB = false;
    const float m = r + 1;
    if (!ClipSegment(a, b, static_cast<float>(view_.x) - m, static_cast<float>(view_.y) - m,
                     static_cast<float>(view_.x + view_.w) + m, static_cast<float>(view_.y + view_.h) + m, cutA, cutB))
      return;
  } else {
    Target out(*this);
    const eng::PixelRect view{view_.x, view_.y, view_.w, view_.h};
    if (PlanLine(c, a, b, r, view, spriteShift_, tint_, atlas_, out) != LinePlan::Geometry) return;
  }
  Vec2 d = (b - a).Normalized();
  if (d == Vec2{}) d = {1, 0};
  const float base = std::atan2(d.y, d.x);
  const int seg = std::max(2, ArcSegments(r, 180));
  path_.clear();
  // Cap around b from +90 to -90 degrees off the direction, then around a.
  for (int s = 0; s <= seg; ++s) {
    float ang = base - mathf::Pi / 2 + mathf::Pi * static_cast<float>(s) / static_cast<float>(seg);
    path_.push_back({b.x + std::cos(ang) * r, b.y + std::sin(ang) * r});
  }
  for (int s = 0; s <= seg; ++s) {
    float ang = base + mathf::Pi / 2 + mathf::Pi * static_cast<float>(s) / static_cast<float>(seg);
    path_.push_back({a.x + std::cos(ang) * r, a.y + std::sin(ang) * r});
  }
  colours_.assign(1, ToSdl(c.color));
  ConvexShape(path_, colours_, SDL_Color{0, 0, 0, 0}, 0);
}

bool DrawExecutor::Halo(const DrawCmd& c, const ViewXform& t) {
  // A glow and its brighter middle in one colour add up to one light: one sprite, one copy.
  if (!c.additive || c.inner <= 0 || !tint_ || !atlasOk_) return false;
  const Rgba8 outer = ToRgba8(c.color), middle = ToRgba8(c.color2);
  if (outer.r != middle.r || outer.g != middle.g || outer.b != middle.b || outer.a == 0 || middle.a == 0) return false;
  Vec2 a = t({c.x, c.y}), b = t({c.w, c.h});
  const float r = std::max(c.radius * t.scale * 0.5f, 0.5f), r2 = std::max(c.radius * c.inner * t.scale * 0.5f, 0.5f);
  const Vec2 a0 = a, b0 = b;
  bool cutA = false, cutB = false;
  const float m = r + 1;
  if (!ClipSegment(a, b, static_cast<float>(view_.x) - m, static_cast<float>(view_.y) - m,
                   static_cast<float>(view_.x + view_.w) + m, static_cast<float>(view_.y + view_.h) + m, cutA, cutB))
    return true;
  if (cutA || cutB) {
    a = a0;
    b = b0;
  }
  Vec2 d = (b - a).Normalized();
  if (d == Vec2{}) d = {1, 0};
  const int sum = std::min(255, outer.a + middle.a);
  SpriteShape s = CapsuleSprite(c, (b - a).Length() * 0.5f, r, std::atan2(d.y, d.x) * 180.f / mathf::Pi, true);
  s.fill = {255, 255, 255, static_cast<uint8_t>(outer.a * 255 / sum)};
  s.inner = r2;
  s.innerColour = {255, 255, 255, static_cast<uint8_t>(std::min(255, middle.a * 255 / sum))};
  const Vec2 mid = (a + b) * 0.5f;
  SpriteAtlas::Placed at;
  if (!atlas_.Place(s, mid.x + spriteShift_, mid.y + spriteShift_, at)) return false;
  const float x0 = static_cast<float>(at.x), y0 = static_cast<float>(at.y);
  Copy(at, x0, y0, x0 + static_cast<float>(at.w), y0 + static_cast<float>(at.h),
       {outer.r, outer.g, outer.b, static_cast<uint8_t>(sum)});
  return true;
}

void DrawExecutor::Triangles(const DrawList& list, const DrawCmd& c, const ViewXform& t) {
  if (c.count < 3 || static_cast<size_t>(c.first) + c.count > list.points.size()) return;
  const SDL_Color col = ToSdl(c.color);
  // Edges used by one triangle only are the outline; they get the fading fringe, shared edges
  // inside the shape do not (two fringes there would show a seam).
  std::map<std::pair<std::pair<float, float>, std::pair<float, float>>, int> edges;
  auto key = [](Vec2 p, Vec2 q) {
    std::pair<float, float> a{p.x, p.y}, b{q.x, q.y};
    return a < b ? std::make_pair(a, b) : std::make_pair(b, a);
  };
  const Vec2* pts = list.points.data() + c.first;
  for (uint32_t i = 0; i + 2 < c.count; i += 3)
    for (int e = 0; e < 3; ++e) ++edges[key(pts[i + e], pts[i + (e + 1) % 3])];
  for (uint32_t i = 0; i + 2 < c.count; i += 3) {
    Vec2 p[3] = {t(pts[i]), t(pts[i + 1]), t(pts[i + 2])};
    // Zero-area triangles would be drawn as lines by the software rasterizer.
    if (std::fabs((p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (p[1].y - p[0].y)) < 1e-3f) continue;
    const int b = static_cast<int>(verts_.size());
    for (const Vec2& q : p) verts_.push_back(Plain(q, col));
    index_.insert(index_.end(), {b, b + 1, b + 2});
    for (int e = 0; e < 3; ++e) {
      if (edges[key(pts[i + e], pts[i + (e + 1) % 3])] != 1) continue;
      Vec2 a = p[e], q = p[(e + 1) % 3], other = p[(e + 2) % 3];
      Vec2 d = (q - a).Normalized();
      Vec2 nrm{d.y, -d.x};
      Vec2 mid = (a + q) * 0.5f;
      if ((other.x - mid.x) * nrm.x + (other.y - mid.y) * nrm.y > 0) nrm = nrm * -1.f;
      // Lengthen the fringe along the edge a little so neighbouring fringes meet at corners.
      Vec2 ext = d * (kFringe * 0.5f);
      const int f = static_cast<int>(verts_.size());
      verts_.push_back(Plain(a, col));
      verts_.push_back(Plain(q, col));
      Vec2 ao = a + nrm * kFringe - ext, qo = q + nrm * kFringe + ext;
      verts_.push_back(Plain(ao, Transparent(col)));
      verts_.push_back(Plain(qo, Transparent(col)));
      index_.insert(index_.end(), {f, f + 2, f + 1, f + 1, f + 2, f + 3});
    }
  }
}

void DrawExecutor::Text(const DrawCmd& c, std::string_view chars, const ViewXform& t) {
  if (chars.empty() || c.color.a <= 0) return;
  textKey_.assign(chars);
  float size = c.fontSize * t.scale;
  if (size < 1) return;
  int px = static_cast<int>(std::lround(size));
  float squeeze = 1;
  if (c.maxWidth > 0) {
    const TextFit fit = FitText(static_cast<float>(text_.Measure(textKey_, px)), c.maxWidth * t.scale);
    if (fit.scale < 1) px = static_cast<int>(std::floor(static_cast<float>(px) * fit.scale));
    squeeze = fit.squeeze;
  }
  if (px < 2) return;
  const bool shadow = c.shadow.a > 0;
  TextCache::Entry* e = text_.Get(textKey_, px, shadow);
  if (!e || !e->texture) return;
  Flush();
  RunQueue();  // SDL copies the text over what was queued
  // Below the cache's smallest size the texture is scaled down to the asked size.
  const float k = static_cast<float>(px) / static_cast<float>(std::clamp(px, TextCache::kMinSize, TextCache::kMaxSize));
  const float w = static_cast<float>(e->w) * k * squeeze, h = static_cast<float>(e->h) * k;
  const Vec2 at = t({c.x, c.y});
  float x = at.x;
  if (c.align == TextAlign::Center) x -= w * 0.5f;
  if (c.align == TextAlign::Right) x -= w;
  const float y = at.y - e->centre * k;
  const double angle = c.rotation;
  if (shadow && e->shadow) {
    const float pad = static_cast<float>(e->shadowPad) * k;
    const float off = std::max(1.f, static_cast<float>(px) * 0.05f);
    SDL_FRect d{x - pad * squeeze + off * 0.4f, y - pad + off, w + 2 * pad * squeeze, h + 2 * pad};
    SDL_Color s = ToSdl(c.shadow);
    if (angle != 0 || !TextIntoSurface(e->shadowCover, e->w + 2 * e->shadowPad, e->h + 2 * e->shadowPad, d, s)) {
      SDL_SetTextureBlendMode(e->shadow, SDL_BLENDMODE_BLEND);
      SDL_SetTextureColorMod(e->shadow, s.r, s.g, s.b);
      SDL_SetTextureAlphaMod(e->shadow, s.a);
      SDL_RenderCopyExF(renderer_, e->shadow, nullptr, &d, angle, nullptr, SDL_FLIP_NONE);
    }
  }
  SDL_Color col = ToSdl(c.color);
  SDL_FRect d{x, y, w, h};
  if (angle == 0 && !additive_ && TextIntoSurface(e->cover, e->w, e->h, d, col)) return;
  SDL_SetTextureBlendMode(e->texture, additive_ ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
  SDL_SetTextureColorMod(e->texture, col.r, col.g, col.b);
  SDL_SetTextureAlphaMod(e->texture, col.a);
  SDL_RenderCopyExF(renderer_, e->texture, nullptr, &d, angle, nullptr, SDL_FLIP_NONE);
}

bool DrawExecutor::TextIntoSurface(const std::vector<uint8_t>& cover, int tw, int th, const SDL_FRect& d, SDL_Color mod) {
  // Where SDL's software renderer puts a copy: the rectangle's numbers cut to whole pixels; a
  // copy of another size is scaled, which is left to SDL.
  if (cover.size() != static_cast<size_t>(tw) * th || !SurfaceUsable()) return false;
  const int x = static_cast<int>(d.x), y = static_cast<int>(d.y);
  if (static_cast<int>(d.w) != tw || static_cast<int>(d.h) != th) return false;
  return IntoSurface({x, y, tw, th}, false, [&](const SDL_Rect& r, bool alpha) {
    const bool plain = mod.r == 255 && mod.g == 255 && mod.b == 255 && mod.a == 255;
    for (int j = 0; j < r.h; ++j) {
      const uint8_t* src = cover.data() + static_cast<size_t>(r.y - y + j) * tw + (r.x - x);
      uint32_t* dst = SurfaceRow(r.y + j, r.x);
      for (int i = 0; i < r.w; ++i) {
        const uint32_t a = src[i];
        if (plain) {
          // White at full strength: SDL's plain blend (see BlendRow).
          if (a == 0) continue;
          const uint32_t px = (a << 24) | 0xFFFFFFu;
          pixels::BlendRow(&px, dst + i, 1);
          continue;
        }
        // SDL's tinted copy: the tint and opacity applied, then its generic blend.
        const uint32_t px = ((a * mod.a / 255) << 24) | (uint32_t(mod.r) << 16) | (uint32_t(mod.g) << 8) | mod.b;
        pixels::BlendRowExact(&px, dst + i, 1, alpha);
      }
    }
  });
}

}  // namespace eng
