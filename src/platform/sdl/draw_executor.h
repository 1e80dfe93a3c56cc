// Executes an eng::DrawList with an SDL_Renderer. Rectangles, discs and lines up to a few
// hundred pixels are copied from the engine's baked sprites (sprite_atlas.h), each page of them
// kept as a texture; larger upright
// boxes are put together from baked corners and edges and plain fills; other large shapes and
// polygons are antialiased triangle geometry (a one-pixel fading fringe around every outline);
// text goes through a texture cache.
//
// The list is in the engine's screen pixels; Execute maps them to the target by a scale and an
// offset, which is how the window letterboxes and follows high-density displays. Sprites and
// geometry share the atlas texture, so a run of commands in one blend mode is one
// SDL_RenderGeometry call, cut only by a change of blend mode or by a text.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/draw_list.h"
#include "platform/sprite_atlas.h"
#include "platform/sdl/text_cache.h"

namespace eng {

struct ViewXform;  // shape_plan.h

class DrawExecutor {
 public:
  // Throws std::runtime_error when the font cannot be opened.
  DrawExecutor(SDL_Renderer* renderer, const std::string& fontPath);
  ~DrawExecutor();
  DrawExecutor(const DrawExecutor&) = delete;
  DrawExecutor& operator=(const DrawExecutor&) = delete;

  // Fills the view (x, y, w, h in target pixels) with the list, scaled by view.w / list.width.
  // Outside the view the target keeps what it had (the caller clears it for letterbox bars).
  void Execute(const DrawList& list, SDL_Rect view, bool fillBackground = true);
  // The surface SDL's software renderer draws into, when known (null otherwise): large
  // translucent fills and sprites are then drawn straight into it, by SDL's own formulas,
  // several times faster than SDL's blend fill and copies.
  void SetTargetSurface(SDL_Surface* s);
  // Ages the text cache; call once per presented frame.
  void EndFrame() { text_.EndFrame(); }
  TextCache& text() { return text_; }
  const SpriteAtlas& atlas() const { return atlas_; }

 private:
  template <class Drawer>
  friend void DrawCommand(Drawer&, const DrawList&, const DrawCmd&, const ViewXform&);
  void Rect(const DrawCmd& c, const ViewXform& t);
  class Target;
  bool PixelRect(const DrawCmd& c, Vec2 topLeft, float w, float h);
  bool FractionalRect(const DrawCmd& c, Vec2 topLeft, float w, float h);
  bool NinePart(const DrawCmd& c, Vec2 topLeft, float w, float h, float radius, float strokeWidth);
  // Fills target pixels with one colour, in the blend mode of the batch (opaque fills replace).
  void FillPixels(SDL_Color col, int x, int y, int w, int h);
  bool BlendIntoSurface(SDL_Color col, int x, int y, int w, int h);
  // Copies a sprite straight into the surface over (x, y, w, h), in the batch's blend mode and
  // coloured by tint (a sprite baked white takes its colour and opacity from it); false when it
  // cannot.
  bool CopyIntoSurface(const SpriteAtlas::Placed& at, int x, int y, int w, int h, SDL_Color tint);
  bool SurfaceUsable() const;
  // Runs rows(clipped, hasAlpha) over the part of r inside the view and the surface, locked,
  // after what was queued (and, with flushOwn, this executor's own batch) is drawn.
  // Unless queued, the copies queued so far go in first.
  template <class Rows> bool IntoSurface(SDL_Rect r, bool flushOwn, Rows rows, bool queued = false);
  // Draws the queued copies into the surface, band of rows by band of rows (each copy's rows in
  // a band in their order), so the rows being drawn stay in the cache; call before anything else
  // draws into the surface or SDL draws.
  void RunQueue();
  uint32_t* SurfaceRow(int y, int x) const;
  // Lays a white text's opacity, tinted, over the surface as SDL's copy of its texture would be
  // placed and blended; false when it cannot.
  bool TextIntoSurface(const std::vector<uint8_t>& cover, int w, int h, const SDL_FRect& d, SDL_Color mod);
  void Circle(const DrawCmd& c, const ViewXform& t);
  void Line(const DrawCmd& c, const ViewXform& t);
  // An added glow with its second, brighter line of the same colour as one tinted sprite; false
  // when it is left to Line.
  bool Halo(const DrawCmd& c, const ViewXform& t);
  // A small turned box of one colour worked out pixel by pixel straight into the surface; false
  // when it is left to sprites.
  bool TurnedBoxIntoSurface(const SpriteShape& s, Vec2 centre);
  void Triangles(const DrawList& list, const DrawCmd& c, const ViewXform& t);
  void Text(const DrawCmd& c, std::string_view chars, const ViewXform& t);
  // A run of capsules: each its glow and its body, as lines.
  void Capsules(const DrawList& list, const DrawCmd& c, const ViewXform& t);
  // The blend mode of the commands that follow (the batch so far is drawn first when it changes).
  void Blend(bool additive);
  // A line and its inner part, as the list's own Line commands are drawn.
  void LineCommand(const DrawCmd& c, const ViewXform& t);
  // A convex closed path in target pixels, with optional per-vertex fill colours (gradient)
  // and an outline drawn inside the path.
  void ConvexShape(const std::vector<Vec2>& path, const std::vector<SDL_Color>& fill, SDL_Color stroke, float strokeWidth);
  void Flush();
  // A vertex of plain geometry (drawn from the atlas's white block, so it shares the batch).
  SDL_Vertex Plain(Vec2 p, SDL_Color c) const;
  // Queues a baked copy of the shape; false when it must be drawn as geometry.
  bool Sprite(const SpriteShape& s, Vec2 centre);
  // Queues a copy of a placed sprite stretched over the rectangle (x0, y0)-(x1, y1).
  void Copy(const SpriteAtlas::Placed& at, float x0, float y0, float x1, float y1, SDL_Color tint);

  // Sprite pages: enough that a crowded frame at a phone's size bakes each look once.
  static constexpr int kPageSize = 2048, kMaxPages = 4;
  // Target pixels a page serves (a crowd's looks at about this size fill one page).
  static constexpr double kPixelsPerPage = 1.2e6;
  // The number of pages for the view's size (everything baked is dropped when it changes).
  void SizePages(SDL_Rect view);
  void Upload(int page, int x, int y, int w, int h, const uint32_t* px);

  SDL_Renderer* renderer_;
  TextCache text_;
  SpriteAtlas atlas_;
  std::vector<SDL_Texture*> pages_;  // the atlas's pages as textures
  bool atlasOk_ = true;              // every page got its texture
  int batchPage_ = 0;                // the page the batch being built copies from
  std::vector<SDL_Vertex> verts_;
  std::vector<int> index_;
  std::vector<Vec2> path_, normals_;
  std::vector<SDL_Color> colours_;
  std::vector<Vec2> dedupPath_;
  std::vector<SDL_Color> dedupFill_;
  std::string textKey_;  // the text being drawn, kept to reuse its buffer
  bool additive_ = false;  // blend mode of the batch being built
  SDL_Rect view_{0, 0, 0, 0};
  SDL_Surface* surface_ = nullptr;
  // Sprites go straight into the surface from the atlas's kept pixels: no page textures (plain
  // geometry is drawn untextured).
  bool surfaceCopies_ = false;
  std::vector<uint32_t> row_;  // a stretched column's pixels along a row
  // A sprite's copy into the surface, waiting: its rows [y0, y1) of the target, its columns
  // [clipL, clipR) of the sprite, where its pixels (w a row) and row extents lie in the atlas.
  struct Queued {
    int x, y, w, y0, y1, clipL, clipR;
    size_t src, rows;
    SDL_Color tint;
    bool cover, additive, extents;
    int runR;  // a row may run on over clear pixels up to this column of the sprite (the view's edge)
  };
  std::vector<Queued> queue_;
  std::vector<std::vector<uint32_t>> bands_;  // per band of rows, the queued copies reaching it
  std::vector<uint8_t> cover_;  // a row's coverage of a shape drawn straight in
  // Single-colour sprites baked white and tinted by the copy, so a fading or recoloured shape
  // reuses its sprite (not on a software renderer without the surface: SDL's tinted copy is slow).
  bool tint_ = true;
  float spriteShift_ = 0;  // where sprites go against the list's pixels, to meet the geometry
};

}  // namespace eng
