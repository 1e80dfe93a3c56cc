// Small shapes (capsules, discs, rounded squares with their glows, outlines and gradients)
// rasterised once on the CPU and kept in one texture, so that a frame draws them as copies of
// rectangles rather than as thousands of fringed triangles.
//
// A sprite is baked at its exact pixel size and at one of a few sub-pixel offsets of its centre,
// so a copy at whole pixels lands where the geometry would have been. Edges fade over one pixel
// by their distance to the outline, as the triangle fringe did. Single-colour shapes are baked
// white and take their colour from the vertices (fading particles do not bake anew each frame);
// shapes of several colours are baked in them. When the texture is full it starts over.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace eng {

// A shape in target pixels about its centre. Colours are straight RGBA bytes.
struct SpriteShape {
  enum class Kind : uint8_t { Box, Disc, Capsule, Strip };
  Kind kind = Kind::Box;
  bool additive = false;  // layers add their light (both layers of a glow)
  // One colour, baked white and coloured by the vertices. Cheap on a GPU; SDL's software
  // renderer copies a tinted sprite several times slower than one baked in its colour.
  bool tinted = false;
  // Box: half width, half height, corner radius, turn in degrees (clockwise on screen).
  // Disc: radius in hw. Capsule: half length of the middle segment in hw, half thickness in hh,
  // direction in degrees in rotation. Strip: the cross-section of a long line, half thickness in
  // hh, one pixel long, stretched along the line: rotation 0 for an upright line, 90 across.
  float hw = 0, hh = 0, radius = 0, rotation = 0;
  SDL_Color fill{255, 255, 255, 255}, fill2{255, 255, 255, 255};  // fill2: bottom of a gradient
  bool gradient = false;
  SDL_Color stroke{0, 0, 0, 0};  // an outline inside the edge
  float strokeWidth = 0;
  // A second disc or capsule over the first, of this size (radius or half thickness).
  float inner = 0;
  SDL_Color innerColour{0, 0, 0, 0};
};

// A window of a large upright rounded box, baked in its colours: a corner, or one row or column
// of an edge that the executor stretches along the box. Coordinates are pixels from the piece's
// top-left corner; the box and its gradient may reach far outside the piece.
struct BoxPiece {
  int w = 0, h = 0;
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // the box's edges
  float radius = 0;
  SDL_Color fill{255, 255, 255, 255};
  bool gradient = false;  // from fill at gy0 to fill2 at gy1
  SDL_Color fill2{255, 255, 255, 255};
  float gy0 = 0, gy1 = 0;
  SDL_Color stroke{0, 0, 0, 0};
  float strokeWidth = 0;
  bool additive = false;
};

// The colour of a vertical gradient a share k of the way down, as the executor's bands and the
// pieces both use it (8-bit channels mixed straight).
inline SDL_Color GradientAt(SDL_Color top, SDL_Color bottom, float k) {
  k = k < 0 ? 0.f : k > 1 ? 1.f : k;
  auto mix = [k](Uint8 a, Uint8 b) {
    return static_cast<Uint8>(static_cast<int>(static_cast<float>(a) + static_cast<float>(b - a) * k + 0.5f));
  };
  return {mix(top.r, bottom.r), mix(top.g, bottom.g), mix(top.b, bottom.b), mix(top.a, bottom.a)};
}

class SpriteAtlas {
 public:
  static constexpr int kSize = 2048;
  // Larger shapes are left to geometry: they are few, and would crowd the texture.
  static constexpr int kMaxSprite = 256;

  explicit SpriteAtlas(SDL_Renderer* renderer);
  ~SpriteAtlas();
  SpriteAtlas(const SpriteAtlas&) = delete;
  SpriteAtlas& operator=(const SpriteAtlas&) = delete;

  struct Placed {
    int x = 0, y = 0, w = 0, h = 0;  // target pixels of the copy
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  };
  // Where to copy the shape centred at `centre`; false when it is too large or cannot be baked
  // now (the texture filled up once already this frame).
  bool Place(const SpriteShape& s, float cx, float cy, Placed& out);
  // Texture coordinates of a baked box piece (x and y of `out` are left at 0: the caller
  // knows where it goes); false as for Place.
  bool PlacePiece(const BoxPiece& p, Placed& out);
  // Texture coordinates of an opaque white texel, for plain geometry in the same batch.
  float whiteU() const { return whiteU_; }
  float whiteV() const { return whiteV_; }
  SDL_Texture* texture() const { return texture_; }
  // Call once per frame.
  void BeginFrame() { resetThisFrame_ = false; }
  // Called before the texture starts over, while what was placed so far is still in it: the
  // caller hands its queued copies to the renderer there.
  void OnReset(std::function<void()> f) { beforeReset_ = std::move(f); }
  size_t size() const { return sprites_.size(); }
  // Keeps a copy of the texture's pixels in memory (for copies made without the renderer).
  void KeepPixels();
  // The kept pixels, kSize per row, ARGB; null unless kept.
  const uint32_t* pixels() const { return mirror_.empty() ? nullptr : mirror_.data(); }
  bool ok() const { return texture_ != nullptr; }

 private:
  struct Key {
    int32_t v[16];
    bool operator==(const Key& o) const;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const;
  };
  struct Sprite {
    int x, y, w, h;   // in the texture
    int ox, oy;       // the centre's whole pixel inside the sprite
  };
  Key MakeKey(const SpriteShape& s, int phaseX, int phaseY) const;
  bool Bake(const SpriteShape& s, float fx, float fy, Sprite& out);
  bool BakePiece(const BoxPiece& p, Sprite& out);
  // Bakes with one start-over of the texture when it is full (once a frame at most).
  template <typename F>
  bool BakeOrReset(F bake);
  void Fill(Placed& out, const Sprite& sp) const;
  bool Allocate(int w, int h, int& x, int& y);
  void Reset();
  void Upload(const SDL_Rect& r, const uint32_t* px);  // r.w pixels a row

  SDL_Renderer* renderer_;
  SDL_Texture* texture_ = nullptr;
  std::unordered_map<Key, Sprite, KeyHash> sprites_;
  struct Shelf {
    int y, h, x;
  };
  std::vector<Shelf> shelves_;
  int nextShelfY_ = 0;
  bool resetThisFrame_ = false;
  std::function<void()> beforeReset_;
  float whiteU_ = 0, whiteV_ = 0;
  std::vector<uint32_t> pixels_;
  std::vector<uint32_t> mirror_;
};

}  // namespace eng
