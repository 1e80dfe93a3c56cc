// A draw list turned into what a 2D canvas does with it, for the browser: copies of the engine's
// baked sprites, plain fills, the few large shapes left to paths, and texts, in canvas pixels,
// in one flat array of numbers per frame (a call across to the page costs more than the copy
// it makes). The sprites are the ones the desktop copies (shape_plan.h), so both show the same
// pixels; their pages reach the page as RGBA rectangles, each once, before the copies that use
// them.
//
// The stream is 32-bit words, each op a code and its fields (int: a whole number, the rest
// floats). Colours of fills are 8-bit channels; colours of paths and texts are 0..1.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/draw_list.h"
#include "platform/letterbox.h"
#include "platform/sprite_atlas.h"

namespace eng {

struct ViewXform;  // shape_plan.h

class CanvasPlan {
 public:
  enum Op : int32_t {
    // int screen w, h; view x, y, w, h (canvas pixels); clear r, g, b (0..1). Clears the canvas
    // black, fills the view and clips to it.
    kBegin = 1,
    kBlend,      // int additive
    kFill,       // r, g, b, a (0..255), x, y, w, h
    kCopy,       // int page; int sx, sy, sw, sh; x0, y0, x1, y1 (stretched when sizes differ); int opacity 0..255
    kUpload,     // int page, x, y, w, h, byte offset of its RGBA rows; int page size
    kRect,       // cx, cy, w, h, radius, turn (degrees); fill rgba; int gradient; bottom rgba; stroke rgba, width
    kCircle,     // x, y, radius; fill rgba; stroke rgba, width
    kLine,       // x0, y0, x1, y1, half thickness; rgba
    kTriangles,  // rgba; int n; then n points (x, y)
    // x, y (canvas), size, max width (0: none), int align, int bold, turn; rgba; shadow rgba;
    // int byte offset, int byte length of its UTF-8; x, y on the engine's screen
    kText,
  };

  CanvasPlan();
  CanvasPlan(const CanvasPlan&) = delete;
  CanvasPlan& operator=(const CanvasPlan&) = delete;

  // Plans the list for a canvas that shows the screen in `view` (canvas pixels).
  void Build(const DrawList& list, PixelRect view);

  const std::vector<int32_t>& words() const { return words_; }
  // Sprite pixels and text bytes that the words point into.
  const std::vector<uint8_t>& bytes() const { return bytes_; }
  const SpriteAtlas& atlas() const { return atlas_; }

  // Decoding helpers for readers of the stream (the page's twin of these is in drawing.js).
  static float AsFloat(int32_t w);

 private:
  class Target;
  template <class Drawer>
  friend void DrawCommand(Drawer&, const DrawList&, const DrawCmd&, const ViewXform&);
  static SpriteShape Opaque(SpriteShape s, Target& out);
  void Rect(const DrawCmd& c, const ViewXform& t);
  void Circle(const DrawCmd& c, const ViewXform& t);
  void Line(const DrawCmd& c, const ViewXform& t);
  void Triangles(const DrawList& list, const DrawCmd& c, const ViewXform& t);
  void Text(const DrawCmd& c, std::string_view chars, const ViewXform& t);
  void Capsules(const DrawList& list, const DrawCmd& c, const ViewXform& t);
  void Blend(bool additive);
  void Upload(int page, int x, int y, int w, int h, const uint32_t* px);
  // Moves the segment planned so far (its uploads first) to the frame's words.
  void EndSegment();
  void Int(int32_t v) { ops_.push_back(v); }
  void Num(float v);
  void Rgba(Color c);

  // Sprite pages: a phone's late level fits in one; a second keeps a crowded frame from starting over.
  static constexpr int kPageSize = 2048, kMaxPages = 2;
  static constexpr int kFrameBakes = 8;
  SpriteAtlas atlas_;
  std::vector<int32_t> words_, ops_, uploads_;
  std::vector<uint8_t> bytes_;
  PixelRect view_;
  bool additive_ = false;
};

}  // namespace eng
