// How a draw command becomes copies of baked sprites and plain fills, the same for every front
// end: the shape each command bakes as, upright boxes on whole pixels as fills, and large boxes
// put together from baked corners and edges. A front end supplies the target (where fills and
// copies go) and draws what this leaves over as geometry of its own.
#pragma once

#include "platform/draw_list.h"
#include "platform/letterbox.h"
#include "platform/sprite_atlas.h"

namespace eng {

// A colour's 8-bit channels, rounded.
Rgba8 ToRgba8(Color c);

// The second line or disc of a command, drawn over the first.
DrawCmd InnerOf(const DrawCmd& c);

// The two lines a capsule of a run is drawn as, in this order: its glow (added light), its body.
struct CapsuleLines {
  DrawCmd glow, body;
};
CapsuleLines LinesOf(const CapsuleLook& look, const Capsule& k, ShapeId shape);

// Screen pixels to target pixels: the list scaled to the view's width, placed at its corner.
struct ViewXform {
  float scale = 1, ox = 0, oy = 0;
  ViewXform(const DrawList& list, int viewX, int viewY, int viewW)
      : scale(static_cast<float>(viewW) / static_cast<float>(list.width)),
        ox(static_cast<float>(viewX)),
        oy(static_cast<float>(viewY)) {}
  Vec2 operator()(Vec2 p) const { return {p.x * scale + ox, p.y * scale + oy}; }
};

// Hands the command to the drawer's member for its kind; a ring's or a line's inner part goes
// to the same member as a second command, drawn over the first. One switch for every drawer, so
// a new kind of command is drawn everywhere or fails to compile.
template <class Drawer>
void DrawCommand(Drawer& d, const DrawList& list, const DrawCmd& c, const ViewXform& t) {
  switch (c.kind) {
    case DrawCmd::Kind::Rect: d.Rect(c, t); break;
    case DrawCmd::Kind::Circle:
      d.Circle(c, t);
      if (c.inner > 0) d.Circle(InnerOf(c), t);
      break;
    case DrawCmd::Kind::Line:
      d.Line(c, t);
      if (c.inner > 0) d.Line(InnerOf(c), t);
      break;
    case DrawCmd::Kind::Triangles: d.Triangles(list, c, t); break;
    case DrawCmd::Kind::Text: d.Text(c, list.text(c), t); break;
    case DrawCmd::Kind::Capsules: d.Capsules(list, c, t); break;
  }
}

// Where a plan's fills and copies go, in the blend mode of the command being planned.
class PlanTarget {
 public:
  virtual ~PlanTarget() = default;
  // Once, before the first fill or copy of a plan that is taken.
  virtual void Begin() {}
  // Target pixels [x, x + w) x [y, y + h) in one colour (opaque fills replace).
  virtual void Fill(Rgba8 col, int x, int y, int w, int h) = 0;
  // A placed sprite or piece stretched over (x0, y0)-(x1, y1), its baked colours times tint.
  virtual void Copy(const SpriteAtlas::Placed& at, float x0, float y0, float x1, float y1, Rgba8 tint) = 0;
};

// The command's shapes as baked sprites, in target pixels (scale: target pixels per screen
// pixel). tint: single-colour shapes baked white, to be coloured by the copy.
SpriteShape BoxSprite(const DrawCmd& c, float w, float h, float radius, float scale, bool tint);
SpriteShape DiscSprite(const DrawCmd& c, float radius, float scale, bool tint);
SpriteShape CapsuleSprite(const DrawCmd& c, float halfLength, float halfThickness, float degrees, bool tint);
// The cross-section of a long upright (or, with across, level) line, to be stretched along it.
SpriteShape StripSprite(const DrawCmd& c, float halfThickness, bool across, bool tint);

// Cuts the segment a-b to the box (Liang-Barsky); false when nothing of it is inside. cutA and
// cutB tell which ends were moved.
bool ClipSegment(Vec2& a, Vec2& b, float x0, float y0, float x1, float y1, bool& cutA, bool& cutB);

// One copy of the shape baked and centred at `centre` (target pixels; shift: where the target's
// geometry lands against them); false when it is left to geometry.
bool PlanSprite(const SpriteShape& s, Vec2 centre, float shift, SpriteAtlas& atlas, PlanTarget& out);

// A line from a to b, r its half thickness, in target pixels; view: the target's visible box.
// Hidden: nothing of it near the view. Geometry: a and b are cut to near the view and the line
// is left to the caller.
enum class LinePlan { Hidden, Copied, Geometry };
LinePlan PlanLine(const DrawCmd& c, Vec2& a, Vec2& b, float r, const PixelRect& view, float shift, bool tint,
                  SpriteAtlas& atlas, PlanTarget& out);

// A square, upright, unoutlined box on whole target pixels (tl: top-left, w x h), as fills, one
// band per 8-bit colour of its gradient; false (nothing done) for any other box.
bool PlanPixelRect(const DrawCmd& c, Vec2 tl, float w, float h, PlanTarget& out);
// A large plain box off whole pixels: the inside as one fill, each edge as a row or column of its
// covered share. shift: where the target's geometry lands against the list's pixels.
bool PlanFractionalRect(const DrawCmd& c, Vec2 tl, float w, float h, float shift, PlanTarget& out);
// A box too large for one sprite: corners baked as sprites, the edges as one baked row or
// column stretched along them, the inside as fills. False when it does not apply; also false
// when a piece could not be baked (the pages filled up twice this frame), after what was placed.
bool PlanNinePart(const DrawCmd& c, Vec2 tl, float w, float h, float radius, float strokeWidth, float shift,
                  SpriteAtlas& atlas, PlanTarget& out);

}  // namespace eng
