// The flat list of draw commands a front end executes each frame.
//
// Coordinates are pixels of the engine's screen with the origin at the TOP-left and y down, as
// SDL and the browser canvas both use. Commands are in painting order. A front end needs only
// these few primitives; every picture of the game is made of them.
//
// A command is plain data (no strings, nothing to free): the characters of texts live in the
// list's own buffer, and a command names the registered shape that made it by a small id, so a
// front end can keep baked pictures per shape without comparing names.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

#include "platform/math.h"

namespace eng {

enum class TextAlign : uint8_t { Left, Center, Right };

// Index of a shape name (see ShapeRegistry); resolved once, when a sprite or image names it.
using ShapeId = uint16_t;
constexpr ShapeId kNoShape = 0xFFFF;

struct DrawCmd {
  enum class Kind : uint8_t {
    Rect,       // x, y, w, h: top-left and size; radius: corner radius; rotation about the centre
    Circle,     // x, y: centre; w: radius
    Triangles,  // points[first .. first+count), three per filled triangle
    Line,       // from (x, y) to (w, h); radius: thickness; round caps
    Text,       // x, y: anchor (align decides which side; y is the middle of the capitals);
                // chars[first .. first+count) of the list
    Capsules,   // capsules[first .. first+count) of the list, one after the other, each drawn
                // whole (glow, then body) before the next; shape: the first one's
  };
  Kind kind = Kind::Rect;
  TextAlign align = TextAlign::Center;  // Text
  bool gradient = false;  // Rect: vertical gradient from color (top) to color2 (bottom)
  bool additive = false;  // adds its light to what is below (glows) instead of covering it
  bool bold = true;       // Text
  ShapeId shape = kNoShape;  // the registered shape this command is part of, if any
  Color color;               // fill
  // Rect: bottom colour of the gradient. Line and Circle: colour of a second line or disc
  // drawn over the first, `inner` times its thickness or radius (when inner > 0).
  Color color2;
  Color stroke{0, 0, 0, 0};  // outline of Rect and Circle (none when alpha is 0)
  float strokeWidth = 0;
  float x = 0, y = 0, w = 0, h = 0;
  float radius = 0;
  float rotation = 0;  // degrees, clockwise on screen
  float inner = 0;     // Line, Circle: see color2
  // Text
  float fontSize = 0;  // em size in pixels (capitals and digits stand about 0.73 of it)
  float maxWidth = 0;  // fit the text into this width when set (FitText)
  Color shadow{0, 0, 0, 0};  // soft drop shadow when alpha > 0
  uint32_t first = 0, count = 0;
};

// The look of glowing capsules (bullets): its glow (light added to what is below: a wide
// round-capped line with a brighter middle), then its body over it (a round-capped line with a
// pale core), both along the capsule's ends. Pixels.
struct CapsuleLook {
  float glowWidth = 0, glowInner = 0;  // glowInner: the middle's share of the glow's width
  Color glow, glowMiddle;
  float width = 0, inner = 0;  // inner: the core's share of the body's width
  Color body, core;
  bool operator==(const CapsuleLook&) const = default;
};
// A capsule from a to b in the look looks[look] of its list.
struct Capsule {
  Vec2 a, b;
  uint32_t look = 0;
};

// How a text wider than its command's maxWidth is fitted, by every front end alike: first drawn
// narrower, down to kMinTextSqueeze of its width, so a short label (a cube's lifes) keeps the
// height that makes it readable; only past that also smaller.
constexpr float kMinTextSqueeze = 0.55f;
struct TextFit {
  float scale = 1;    // of the em size
  float squeeze = 1;  // of the width, on top of scale
};
inline TextFit FitText(float width, float maxWidth) {
  if (maxWidth <= 0 || width <= maxWidth || width <= 0) return {};
  const float s = maxWidth / width;
  if (s >= kMinTextSqueeze) return {1, s};
  return {s / kMinTextSqueeze, kMinTextSqueeze};
}

struct DrawList {
  int width = 0, height = 0;
  Color clear = Color::Hex(0x0B1026);
  std::vector<DrawCmd> cmds;
  std::vector<Vec2> points;
  std::vector<char> chars;  // the characters of every Text command, back to back
  std::vector<CapsuleLook> looks;  // of the capsules, each once (only added to, by AddLook)
  std::vector<Capsule> capsules;
  // New for every list and every clear: a look's index found in this list stays valid while the
  // stamp stays the same.
  uint64_t stamp = NewStamp();

  void Clear() {
    cmds.clear();
    points.clear();
    chars.clear();
    looks.clear();
    capsules.clear();
    stamp = NewStamp();
  }
  static uint64_t NewStamp();
  // The characters of a Text command (empty for any other command or a range out of bounds).
  std::string_view text(const DrawCmd& c) const {
    if (c.kind != DrawCmd::Kind::Text || c.first > chars.size() || c.count > chars.size() - c.first) return {};
    return {chars.data() + c.first, c.count};
  }
  // The capsules of a Capsules command (empty for any other command or a range out of bounds).
  std::span<const Capsule> capsulesOf(const DrawCmd& c) const {
    if (c.kind != DrawCmd::Kind::Capsules || c.first > capsules.size() || c.count > capsules.size() - c.first) return {};
    return {capsules.data() + c.first, c.count};
  }
  // A capsule's look (null when its index is out of bounds).
  const CapsuleLook* lookOf(const Capsule& k) const { return k.look < looks.size() ? &looks[k.look] : nullptr; }
  // The index of a look among the list's looks, added when new.
  uint32_t AddLook(const CapsuleLook& look);
  // A capsule from a to b: one more of the last command when that is a run of capsules, else
  // the first of a new one.
  DrawCmd& AddCapsule(Vec2 a, Vec2 b, uint32_t look, ShapeId shape = kNoShape);
  DrawCmd& AddRect(Rect r, Color c, float radius = 0, float rotation = 0);
  DrawCmd& AddCircle(Vec2 centre, float r, Color c);
  DrawCmd& AddLine(Vec2 a, Vec2 b, float thickness, Color c);
  DrawCmd& AddTriangles(std::span<const Vec2> pts, Color c);
  DrawCmd& AddTriangles(std::initializer_list<Vec2> pts, Color c) { return AddTriangles(std::span(pts.begin(), pts.size()), c); }
  // A convex or star-shaped polygon around its points' centroid, as a triangle fan.
  DrawCmd& AddPolygon(std::span<const Vec2> pts, Color c);
  DrawCmd& AddPolygon(std::initializer_list<Vec2> pts, Color c) { return AddPolygon(std::span(pts.begin(), pts.size()), c); }
  DrawCmd& AddText(Vec2 anchor, std::string_view text, float size, Color c, TextAlign align = TextAlign::Center);
};

}  // namespace eng
