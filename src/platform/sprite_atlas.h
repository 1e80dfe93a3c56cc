// Small shapes (capsules, discs, rounded squares with their glows, outlines and gradients)
// rasterised once on the CPU into pages of pixels, so that a front end draws them as copies of
// rectangles rather than as thousands of fringed triangles or paths. The engine bakes; a front end
// only keeps each page as a texture (the uploader hands it every baked rectangle) and copies.
//
// A sprite is baked at its exact pixel size and at one of a few sub-pixel offsets of its centre,
// so a copy at whole pixels lands where the geometry would have been. Edges fade over one pixel
// by their distance to the outline. Single-colour shapes may be baked white and take their
// colour from the copy (fading particles do not bake anew each frame); shapes of several colours
// are baked in them. When a page is full the next one is opened, up to the page limit; only past
// that does the atlas start over (at most once a frame), so a frame's looks stay baked.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace eng {

// Straight (not premultiplied) 8-bit colour.
struct Rgba8 {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  friend bool operator==(const Rgba8&, const Rgba8&) = default;
};

// A shape in target pixels about its centre. Colours are straight RGBA bytes.
struct SpriteShape {
  enum class Kind : uint8_t { Box, Disc, Capsule, Strip };
  Kind kind = Kind::Box;
  bool additive = false;  // layers add their light (both layers of a glow)
  // One colour, baked white and coloured by the copy. Cheap on a GPU; a software renderer
  // copies a tinted sprite several times slower than one baked in its colour.
  bool tinted = false;
  // Box: half width, half height, corner radius, turn in degrees (clockwise on screen).
  // Disc: radius in hw. Capsule: half length of the middle segment in hw, half thickness in hh,
  // direction in degrees in rotation. Strip: the cross-section of a long line, half thickness in
  // hh, one pixel long, stretched along the line: rotation 0 for an upright line, 90 across.
  float hw = 0, hh = 0, radius = 0, rotation = 0;
  Rgba8 fill{255, 255, 255, 255}, fill2{255, 255, 255, 255};  // fill2: bottom of a gradient
  bool gradient = false;
  Rgba8 stroke{0, 0, 0, 0};  // an outline inside the edge
  float strokeWidth = 0;
  // A second disc or capsule over the first, of this size (radius or half thickness).
  float inner = 0;
  Rgba8 innerColour{0, 0, 0, 0};
};

// A window of a large upright rounded box, baked in its colours: a corner, or one row or column
// of an edge that the executor stretches along the box. Coordinates are pixels from the piece's
// top-left corner; the box and its gradient may reach far outside the piece.
struct BoxPiece {
  int w = 0, h = 0;
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // the box's edges
  float radius = 0;
  Rgba8 fill{255, 255, 255, 255};
  bool gradient = false;  // from fill at gy0 to fill2 at gy1
  Rgba8 fill2{255, 255, 255, 255};
  float gy0 = 0, gy1 = 0;
  Rgba8 stroke{0, 0, 0, 0};
  float strokeWidth = 0;
  bool additive = false;
};

// The colour of a vertical gradient a share k of the way down, as the executor's bands and the
// pieces both use it (8-bit channels mixed straight).
// A rounded box's signed distance from its outline, from |local place| less the box's inner half
// sizes, and the outline's direction there (first quadrant, in the box's axes). The baker and the
// executor's straight-in boxes both use it, so they draw the same edge.
struct OutlinePoint {
  float d = 0, gx = 0, gy = 0;
};
inline OutlinePoint RoundedOutline(float qx, float qy, float radius) {
  OutlinePoint o;
  if (qx > 0 && qy > 0) {
    const float l = std::sqrt(qx * qx + qy * qy);
    o.d = l - radius;
    o.gx = qx / l;
    o.gy = qy / l;
  } else {
    o.d = std::max(qx, qy) - radius;
    (qx > qy ? o.gx : o.gy) = 1;
  }
  return o;
}

inline Rgba8 GradientAt(Rgba8 top, Rgba8 bottom, float k) {
  k = k < 0 ? 0.f : k > 1 ? 1.f : k;
  auto mix = [k](uint8_t a, uint8_t b) {
    return static_cast<uint8_t>(static_cast<int>(static_cast<float>(a) + static_cast<float>(b - a) * k + 0.5f));
  };
  return {mix(top.r, bottom.r), mix(top.g, bottom.g), mix(top.b, bottom.b), mix(top.a, bottom.a)};
}

class SpriteAtlas {
 public:
  // Larger shapes are left to geometry: they are few, and would crowd the pages.
  static constexpr int kMaxSprite = 256;
  static constexpr int kKeptPad = 8;  // clear pixels after each kept row
  // A baked rectangle of a page, w pixels a row, ARGB (alpha in the top byte), straight colour.
  using Uploader = std::function<void(int page, int x, int y, int w, int h, const uint32_t* px)>;

  // pageSize: each page's side in pixels; maxPages: how many pages before it starts over.
  explicit SpriteAtlas(int pageSize = 2048, int maxPages = 1);
  SpriteAtlas(const SpriteAtlas&) = delete;
  SpriteAtlas& operator=(const SpriteAtlas&) = delete;

  // Sizes the pages anew (everything baked so far is dropped); the front end calls it when the
  // target's size calls for other pages.
  void Configure(int pageSize, int maxPages);
  int pageSize() const { return pageSize_; }
  int maxPages() const { return maxPages_; }
  int pages() const { return pages_; }  // pages in use since the last start-over

  struct Placed {
    int page = 0;
    int x = 0, y = 0, w = 0, h = 0;  // target pixels of the copy
    int sx = 0, sy = 0;              // top-left of the sprite in its page
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    // Per row of the sprite, its first pixel that is not clear and the one past its last (h
    // pairs, both 0 for a clear row): a copy need not touch the rest. Valid until the next Place.
    const uint16_t* rows = nullptr;
    // The sprite's own pixels when kept (KeepPixels), stride a row, valid until the next Place:
    // ARGB, or for a tinted sprite only its opacity (it is white). Each row runs on clear for
    // kKeptPad pixels past the sprite's width, so a copy may go on in whole runs of pixels.
    const uint32_t* argb = nullptr;
    const uint8_t* cover = nullptr;
    int stride = 0;
  };
  // Where to copy the shape centred at (cx, cy); false when it is too large or cannot be baked
  // now (every page filled up once already this frame).
  bool Place(const SpriteShape& s, float cx, float cy, Placed& out);
  // Page coordinates of a baked box piece (x and y of `out` are left at 0: the caller knows
  // where it goes); false as for Place.
  bool PlacePiece(const BoxPiece& p, Placed& out);
  // Texture coordinates of an opaque white texel, the same on every page, for plain geometry
  // in the same batch as the copies.
  float whiteU() const { return whiteUV_; }
  float whiteV() const { return whiteUV_; }
  // Every baked rectangle goes to the uploader, page by page, as it is baked; a page's first
  // upload is its white block at (0, 0), and a page's texture starts transparent.
  void SetUploader(Uploader u) { upload_ = std::move(u); }
  // Call once per frame.
  void BeginFrame() {
    resetThisFrame_ = false;
    frameBakes_ = 0;
  }
  // At most this many new sprites a frame (0: no limit); past it Place says no and the caller
  // draws the shape itself, so a volley of new looks costs no single frame much. Box pieces are
  // not limited (a box half made of pieces would be drawn twice).
  void SetFrameBakeLimit(int n) { bakeLimit_ = n; }
  // Called before the pages start over, while what was placed so far is still in them: the
  // caller hands its queued copies to the renderer there.
  void OnReset(std::function<void()> f) { beforeReset_ = std::move(f); }
  size_t size() const { return sprites_.size(); }
  // Counts since construction: sprites baked, and start-overs (a full atlas in one frame).
  uint64_t bakes() const { return bakes_; }
  uint64_t resets() const { return resets_; }
  // Keeps each sprite's pixels in memory too, for copies made without a texture (everything
  // baked so far is dropped when this changes). They are kept packed, sprite after sprite, and a
  // tinted sprite as one byte a pixel: a crowded frame reads far less than whole pages.
  void KeepPixels(bool keep = true);
  // Where the kept pixels and the row extents start: a Placed's pointers less these stay valid
  // as offsets until the atlas starts over, however much is baked after.
  const uint32_t* keptArgb() const { return keptArgb_.data(); }
  const uint8_t* keptCover() const { return keptCover_.data(); }
  const uint16_t* rowExtents() const { return rows_.data(); }
  // Bytes of kept pixels.
  size_t keptBytes() const { return keptArgb_.size() * 4 + keptCover_.size(); }

 private:
  struct Key {
    int32_t v[16];
    bool operator==(const Key& o) const;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const;
  };
  struct Sprite {
    int page;
    int x, y, w, h;   // in the page
    int ox, oy;       // the centre's whole pixel inside the sprite
    size_t rows;      // where its row extents start in rows_
    size_t kept;      // where its kept pixels start (keptCover_ when tinted, else keptArgb_)
    bool tinted;
  };
  Key MakeKey(const SpriteShape& s, int phaseX, int phaseY) const;
  bool Bake(const SpriteShape& s, float fx, float fy, Sprite& out);
  bool BakePiece(const BoxPiece& p, Sprite& out);
  // The sprite of a key, baked by bake(sprite) when it is new, with one start-over of the pages
  // when all are full (once a frame at most); null when it cannot be baked now.
  template <typename F>
  const Sprite* Find(const Key& key, F bake);
  // The row extents of the sprite just baked in pixels_ (w x h inside a one-pixel border).
  size_t MarkRows(int w, int h);
  // Keeps the sprite just baked in pixels_ (w x h inside a one-pixel border), when pixels are kept.
  void Keep(Sprite& sp);
  void Fill(Placed& out, const Sprite& sp) const;
  bool Allocate(int w, int h, int& page, int& x, int& y);
  void OpenPage();
  void Reset();
  void Upload(int page, int x, int y, int w, int h, const uint32_t* px);

  int pageSize_ = 2048, maxPages_ = 1;
  int pages_ = 0;
  std::unordered_map<Key, Sprite, KeyHash> sprites_;
  struct Shelf {
    int page, y, h, x;
  };
  std::vector<Shelf> shelves_;
  int nextShelfY_ = 0;  // on the last page
  bool resetThisFrame_ = false;
  int bakeLimit_ = 0, frameBakes_ = 0;
  bool keep_ = false;
  uint64_t bakes_ = 0, resets_ = 0;
  Uploader upload_;
  std::function<void()> beforeReset_;
  float whiteUV_ = 0;
  std::vector<uint32_t> pixels_;
  std::vector<uint16_t> rows_;
  std::vector<uint32_t> keptArgb_;
  std::vector<uint8_t> keptCover_;
};

}  // namespace eng
