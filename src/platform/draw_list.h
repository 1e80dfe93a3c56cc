// The flat list of draw commands a front end executes each frame.
//
// Coordinates are pixels of the engine's screen with the origin at the TOP-left and y down, as
// SDL and the browser canvas both use. Commands are in painting order. A front end needs only
// these few primitives; every picture of the game is made of them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/math.h"

namespace eng {

enum class TextAlign : uint8_t { Left, Center, Right };

struct DrawCmd {
  enum class Kind : uint8_t {
    Rect,       // x, y, w, h: top-left and size; radius: corner radius; rotation about the centre
    Circle,     // x, y: centre; w: radius
    Triangles,  // points[first .. first+count), three per filled triangle
    Line,       // from (x, y) to (w, h); radius: thickness; round caps
    Text,       // x, y: anchor (align decides which side; y is the middle of the capitals)
  };
  Kind kind = Kind::Rect;
  Color color;                // fill
  Color color2;               // Rect: bottom colour of a vertical gradient when gradient is set
  Color stroke{0, 0, 0, 0};   // outline of Rect and Circle (none when alpha is 0)
  float strokeWidth = 0;
  float x = 0, y = 0, w = 0, h = 0;
  float radius = 0;
  float rotation = 0;  // degrees, clockwise on screen
  bool gradient = false;
  bool additive = false;  // adds its light to what is below (glows) instead of covering it
  // Text
  std::string text;
  float fontSize = 0;  // em size in pixels (capitals and digits stand about 0.73 of it)
  float maxWidth = 0;  // shrink the text to fit when set
  TextAlign align = TextAlign::Center;
  bool bold = true;
  Color shadow{0, 0, 0, 0};  // soft drop shadow when alpha > 0
  uint32_t first = 0, count = 0;
};

struct DrawList {
  int width = 0, height = 0;
  Color clear = Color::Hex(0x0B1026);
  std::vector<DrawCmd> cmds;
  std::vector<Vec2> points;

  void Clear() {
    cmds.clear();
    points.clear();
  }
  DrawCmd& AddRect(Rect r, Color c, float radius = 0, float rotation = 0);
  DrawCmd& AddCircle(Vec2 centre, float r, Color c);
  DrawCmd& AddLine(Vec2 a, Vec2 b, float thickness, Color c);
  DrawCmd& AddTriangles(const std::vector<Vec2>& pts, Color c);
  // A convex or star-shaped polygon around its first point's centroid, as a triangle fan.
  DrawCmd& AddPolygon(const std::vector<Vec2>& pts, Color c);
  DrawCmd& AddText(Vec2 anchor, const std::string& text, float size, Color c, TextAlign align = TextAlign::Center);
};

}  // namespace eng
