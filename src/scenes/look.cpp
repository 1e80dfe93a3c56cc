#include "scenes/look.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/render.h"

namespace game {

using eng::Color;
using eng::DrawCmd;
using eng::DrawList;
using eng::Rect;
using eng::ShapeArgs;
using eng::Vec2;

namespace {

constexpr float kPi = eng::mathf::Pi;

// An interface shape's main colour: the palette's when the widget is white, else the widget's.
Color Base(Color widget, Color palette) {
  if (widget.r >= 0.999f && widget.g >= 0.999f && widget.b >= 0.999f) return palette.WithAlpha(palette.a * widget.a);
  return widget;
}
Color Mix(Color a, Color b, float t) { return eng::mathf::Lerp(a, b, t); }
Color Lighter(Color c, float t) { return Mix(c, Color(1, 1, 1, c.a), t); }
Color Darker(Color c, float t) { return Mix(c, Color(0, 0, 0, c.a), t); }
Color Alpha(Color c, float k) { return c.WithAlpha(c.a * k); }
// The same hue, more saturated: pale colours glow in their hue rather than in grey.
Color Saturated(Color c, float k = 2.5f) {
  float m = std::max({c.r, c.g, c.b});
  auto f = [&](float v) { return eng::mathf::Clamp01(m + (v - m) * k); };
  return {f(c.r), f(c.g), f(c.b), c.a};
}

// Marks a command as light added to the picture (glows, halos).
DrawCmd& Light(DrawCmd& d) {
  d.additive = true;
  return d;
}

// Gives a line or disc a second one of another colour over it, `k` times as thick.
DrawCmd& Inner(DrawCmd& d, float k, Color c) {
  d.inner = k;
  d.color2 = c;
  return d;
}

float Side(const ShapeArgs& a) { return std::min(a.size.x, a.size.y); }

Rect Box(Vec2 centre, Vec2 size) { return {centre.x - size.x * 0.5f, centre.y - size.y * 0.5f, size.x, size.y}; }

// An offset in the shape's own axes, turned with the shape.
Vec2 Turn(const ShapeArgs& a, float x, float y) {
  if (a.rotation != 0) {
    float r = a.rotation * kPi / 180.f, c = std::cos(r), s = std::sin(r);
    float nx = x * c - y * s, ny = x * s + y * c;
    x = nx, y = ny;
  }
  return {x, y};
}
// A point given in fractions of the shape's size about its centre (y down), turned with it.
Vec2 Local(const ShapeArgs& a, float fx, float fy) {
  Vec2 t = Turn(a, fx * a.size.x, fy * a.size.y);
  return {a.centre.x + t.x, a.centre.y + t.y};
}
// The same with both fractions of the smaller side (keeps icons square in any box).
Vec2 Sq(const ShapeArgs& a, float fx, float fy) {
  float s = Side(a);
  ShapeArgs sq = a;
  sq.size = {s, s};
  return Local(sq, fx, fy);
}

DrawCmd& RoundRect(DrawList& out, Rect r, Color c, float radius, float rotation = 0) {
  return out.AddRect(r, c, radius, rotation);
}

DrawCmd& Gradient(DrawList& out, Rect r, Color top, Color bottom, float radius, float rotation = 0) {
  DrawCmd& d = out.AddRect(r, top, radius, rotation);
  d.gradient = true;
  d.color2 = bottom;
  return d;
}

std::vector<Vec2> StarPoints(Vec2 c, float outer, float inner, int points, float turnDeg = 0) {
  std::vector<Vec2> p;
  for (int i = 0; i < points * 2; ++i) {
    float r = (i % 2 == 0) ? outer : inner;
    float a = (-90.f + turnDeg) * kPi / 180.f + kPi * static_cast<float>(i) / static_cast<float>(points);
    p.push_back({c.x + std::cos(a) * r, c.y + std::sin(a) * r});
  }
  return p;
}

// ---- world ----

void Cube(DrawList& out, const ShapeArgs& a) {
  // The sprite is already a little smaller than its cell (the level data's fill), so neighbours
  // in a wave read as separate cubes.
  Vec2 size = a.size;
  float side = std::min(size.x, size.y);
  Rect r = Box(a.centre, size);
  Color c = a.color;
  DrawCmd& d = Gradient(out, r, Lighter(c, 0.16f), Darker(c, 0.08f), side * 0.14f, a.rotation);
  d.stroke = Darker(c, 0.42f);
  d.strokeWidth = std::max(1.5f, side * 0.045f);
  // A soft sheen across the top, as if lit from above.
  float inset = d.strokeWidth + side * 0.05f;
  Rect sheen{r.x + inset, r.y + inset, r.w - 2 * inset, r.h * 0.28f};
  if (a.rotation == 0 && sheen.w > 2 && sheen.h > 1)
    Gradient(out, sheen, Color(1, 1, 1, 0.22f * c.a), Color(1, 1, 1, 0), side * 0.08f);
}

// The band's mark: small dark corner wedges, one for a yellow cube (top left), two for a red one
// (top left and top right), none for green. Corners keep clear of the digits.
void CubeMarks(DrawList& out, const ShapeArgs& a, int marks) {
  if (a.rotation != 0) return;  // only the look sheet turns cubes
  const float side = std::min(a.size.x, a.size.y), k = side * 0.3f, in = side * 0.1f;
  const Rect r = Box(a.centre, a.size);
  const Color c = Darker(a.color, 0.55f);
  // Screen y grows downward in the draw list: r.y is the top edge.
  const float top = r.y + in, left = r.x + in, right = r.x + r.w - in;
  out.AddTriangles({{left, top}, {left + k, top}, {left, top + k}}, c);
  if (marks > 1) out.AddTriangles({{right, top}, {right, top + k}, {right - k, top}}, c);
}
void CubeYellow(DrawList& out, const ShapeArgs& a) {
  Cube(out, a);
  CubeMarks(out, a, 1);
}
void CubeRed(DrawList& out, const ShapeArgs& a) {
  Cube(out, a);
  CubeMarks(out, a, 2);
}

void Ship(DrawList& out, const ShapeArgs& a) {
  const float w = a.size.x;
  const Color body = a.color;
  const Color glow = eng::Color::Hex(0x36D1DC);
  // Cyan glow behind, breathing slowly.
  float pulse = 0.85f + 0.15f * std::sin(a.time * 3.f);
  for (int i = 0; i < 5; ++i) {
    float k = 1.f - 0.15f * static_cast<float>(i);
    Light(out.AddCircle(Local(a, 0, 0.08f), w * k * 0.7f, Alpha(glow, 0.06f * pulse * body.a)));
  }
  // Engine flame under the notch, flickering.
  float flick = 0.8f + 0.2f * std::sin(a.time * 37.f) * std::sin(a.time * 23.f);
  out.AddTriangles({Local(a, -0.13f, 0.26f), Local(a, 0.13f, 0.26f), Local(a, 0, 0.26f + 0.34f * flick)},
                   Alpha(eng::Color::Hex(0xFFB03D), 0.9f * body.a));
  out.AddTriangles({Local(a, -0.07f, 0.26f), Local(a, 0.07f, 0.26f), Local(a, 0, 0.26f + 0.2f * flick)},
                   Alpha(eng::Color::Hex(0xFFF3C0), body.a));
  // The arrowhead: a dark rim first, then the body inset a little.
  Vec2 tip = Local(a, 0, -0.5f), rw = Local(a, 0.5f, 0.42f), notch = Local(a, 0, 0.2f), lw = Local(a, -0.5f, 0.42f);
  out.AddTriangles({tip, rw, notch, tip, notch, lw}, Alpha(eng::Color::Hex(0x1A8FA0), body.a));
  Vec2 tip2 = Local(a, 0, -0.42f), rw2 = Local(a, 0.42f, 0.36f), notch2 = Local(a, 0, 0.15f), lw2 = Local(a, -0.42f, 0.36f);
  out.AddTriangles({tip2, rw2, notch2, tip2, notch2, lw2}, body);
  // A shaded half for depth, and the cockpit.
  out.AddTriangles({tip2, notch2, lw2}, Alpha(eng::Color::Hex(0xC9F4FA), 0.55f * body.a));
  out.AddTriangles({Local(a, 0, -0.22f), Local(a, 0.09f, 0.02f), Local(a, -0.09f, 0.02f)},
                   Alpha(eng::Color::Hex(0x1A8FA0), body.a));
}

// The halo (a wide glow with a brighter middle), then the body with its white core.
eng::CapsuleLook BulletLook(Color c, float thick) {
  constexpr float kGlow = 0.35f;
  const Color halo = Saturated(c);
  return {thick * 2.8f, 1.8f / 2.8f, Alpha(halo, kGlow * 0.5f), Alpha(halo, kGlow * 0.6f),
          thick,        0.45f,       c,                         Alpha(Color(1, 1, 1, 1), 0.85f * c.a)};
}

void Turret(DrawList& out, const ShapeArgs& a) {
  Color c = a.color;
  Light(out.AddCircle(a.centre, Side(a) * 0.62f, Alpha(eng::Color::Hex(0x36D1DC), 0.16f * c.a)));
  // Barrel pointing forward, then the diamond body with a darker rim.
  out.AddLine(Local(a, 0, -0.05f), Local(a, 0, -0.62f), a.size.x * 0.16f, Darker(c, 0.25f));
  out.AddPolygon({Local(a, 0, -0.5f), Local(a, 0.5f, 0), Local(a, 0, 0.5f), Local(a, -0.5f, 0)}, Darker(c, 0.45f));
  out.AddPolygon({Local(a, 0, -0.38f), Local(a, 0.38f, 0), Local(a, 0, 0.38f), Local(a, -0.38f, 0)}, c);
  out.AddCircle(a.centre, Side(a) * 0.1f, Darker(c, 0.45f));
}

void Star(DrawList& out, const ShapeArgs& a) {
  float r = std::max(0.5f, Side(a) * 0.5f);
  if (r > 1.6f) Light(out.AddCircle(a.centre, r * 2.4f, Alpha(a.color, 0.14f)));
  out.AddCircle(a.centre, r, a.color);
}

// A spark of a dying cube: a small rounded square with a faint glow of its colour.
void Particle(DrawList& out, const ShapeArgs& a) {
  Inner(Light(out.AddCircle(a.centre, Side(a) * 0.95f, Alpha(a.color, 0.08f))), 0.7f / 0.95f, Alpha(a.color, 0.12f));
  RoundRect(out, Box(a.centre, a.size), Lighter(a.color, 0.15f), Side(a) * 0.2f, a.rotation);
}

// A bounce wall: its body lies just outside the view, so the glow runs along both of its long
// edges, outside the body; the one facing the field is what the player sees.
void GlowLine(DrawList& out, const ShapeArgs& a) {
  const bool tall = a.size.y >= a.size.x;
  const float len = tall ? a.size.y : a.size.x;
  const float thick = tall ? a.size.x : a.size.y;
  const float core = std::clamp(thick * 0.14f, 2.f, 10.f);
  const float pulse = 0.8f + 0.2f * std::sin(a.time * 4.f);
  const Color c = a.color;
  for (float side : {-1.f, 1.f}) {
    // Offsets across the wall, in fractions of its size, to the line just outside that edge.
    float across = side * (0.5f + core * 0.5f / std::max(thick, 1.f));
    Vec2 p0 = tall ? Local(a, across, -0.5f) : Local(a, -0.5f, across);
    Vec2 p1 = tall ? Local(a, across, 0.5f) : Local(a, 0.5f, across);
    (void)len;
    Inner(Light(out.AddLine(p0, p1, core * 7.f, Alpha(c, 0.08f * pulse))), 0.5f, Alpha(c, 0.16f * pulse));
    Inner(out.AddLine(p0, p1, core, Alpha(c, 0.9f)), std::max(1.f, core * 0.4f) / core, Alpha(Lighter(c, 0.7f), c.a));
  }
}

// A cube of the boss: the cube's look with a heavier rim and a faint glow in its colour.
void BossCore(DrawList& out, const ShapeArgs& a) {
  const float side = Side(a);
  const float pulse = 0.5f + 0.5f * std::sin(a.time * 4.f);
  Light(out.AddRect(Box(a.centre, a.size * 1.14f), Alpha(a.color, 0.14f + 0.08f * pulse), side * 0.3f, a.rotation));
  Rect r = Box(a.centre, a.size);
  Color c = a.color;
  DrawCmd& d = Gradient(out, r, Lighter(c, 0.16f), Darker(c, 0.1f), side * 0.22f, a.rotation);
  d.stroke = Darker(c, 0.5f);
  d.strokeWidth = std::max(2.f, side * 0.075f);
}

// ---- interface ----

void Panel(DrawList& out, const ShapeArgs& a) {
  Color base = Base(a.color, look::Panel);
  float rad = std::min(Side(a) * 0.08f, 48.f * a.size.x / 1080.f + Side(a) * 0.04f);
  Rect r = Box(a.centre, a.size);
  // Shadow beneath, then the body with a faint light rim.
  RoundRect(out, {r.x, r.y + Side(a) * 0.02f, r.w, r.h}, Color(0, 0, 0, 0.35f * a.color.a), rad);
  DrawCmd& d = Gradient(out, r, Lighter(base, 0.07f), base, rad);
  d.stroke = Alpha(Lighter(base, 0.3f), 0.9f);
  d.strokeWidth = std::max(1.f, Side(a) * 0.008f);
}

// A panel marked as chosen: the accent outline around it.
void PanelSelected(DrawList& out, const ShapeArgs& a) {
  Panel(out, a);
  float rad = std::min(Side(a) * 0.08f, 48.f * a.size.x / 1080.f + Side(a) * 0.04f);
  float w = std::max(2.f, Side(a) * 0.02f);
  DrawCmd& d = RoundRect(out, Box(a.centre, a.size), Color(0, 0, 0, 0), rad);
  d.stroke = Alpha(look::Accent, a.color.a);
  d.strokeWidth = w;
}

void ButtonShape(DrawList& out, const ShapeArgs& a, Color palette, Color rim) {
  Color base = Base(a.color, palette);
  Rect r = Box(a.centre, a.size);
  float rad = a.size.y * 0.28f;
  float lip = std::max(2.f, a.size.y * 0.07f);
  // A darker lip under the face gives the button its press depth.
  RoundRect(out, {r.x, r.y + lip, r.w, r.h - lip}, Darker(base, 0.45f), rad);
  Rect face{r.x, r.y, r.w, r.h - lip};
  DrawCmd& d = Gradient(out, face, Lighter(base, 0.14f), base, rad);
  d.stroke = Alpha(base == palette ? rim : Lighter(base, 0.25f), 0.9f * base.a);
  d.strokeWidth = std::max(1.f, a.size.y * 0.025f);
  Rect shine{face.x + rad * 0.6f, face.y + face.h * 0.08f, face.w - rad * 1.2f, face.h * 0.32f};
  if (shine.w > 0) Gradient(out, shine, Color(1, 1, 1, 0.18f * base.a), Color(1, 1, 1, 0), shine.h * 0.5f);
}

void Button(DrawList& out, const ShapeArgs& a) { ButtonShape(out, a, look::AccentBack, eng::Color::Hex(0x4A56A0)); }
void ButtonAccent(DrawList& out, const ShapeArgs& a) { ButtonShape(out, a, look::Accent, eng::Color::Hex(0xFFE28A)); }

void Bar(DrawList& out, const ShapeArgs& a) {
  Color c = Base(a.color, look::Accent);
  Rect r = Box(a.centre, a.size);
  float rad = std::min(a.size.x, a.size.y) * 0.5f;
  Gradient(out, r, Lighter(c, 0.2f), Darker(c, 0.1f), rad);
  Rect hi{r.x + rad * 0.5f, r.y + r.h * 0.15f, r.w - rad, r.h * 0.25f};
  if (hi.w > 0) RoundRect(out, hi, Color(1, 1, 1, 0.3f * c.a), hi.h * 0.5f);
}

void MarkerStar(DrawList& out, const ShapeArgs& a) {
  float r = Side(a) * 0.5f;
  Color c = Base(a.color, look::Accent);
  out.AddPolygon(StarPoints(a.centre, r, r * 0.5f, 5), Alpha(Darker(c, 0.6f), c.a));
  out.AddPolygon(StarPoints(a.centre, r * 0.78f, r * 0.39f, 5), c);
  out.AddPolygon(StarPoints({a.centre.x, a.centre.y - r * 0.08f}, r * 0.36f, r * 0.18f, 5), Alpha(Lighter(c, 0.6f), c.a));
}

void Coin(DrawList& out, const ShapeArgs& a) {
  float r = Side(a) * 0.5f;
  Color gold = Base(a.color, look::Accent);
  out.AddCircle(a.centre, r, Darker(gold, 0.22f));
  out.AddCircle({a.centre.x, a.centre.y - r * 0.05f}, r * 0.82f, gold);
  DrawCmd& inner = out.AddCircle({a.centre.x, a.centre.y - r * 0.05f}, r * 0.55f, Lighter(gold, 0.15f));
  inner.stroke = Darker(gold, 0.12f);
  inner.strokeWidth = std::max(1.f, r * 0.1f);
  out.AddCircle({a.centre.x - r * 0.32f, a.centre.y - r * 0.38f}, r * 0.14f, Color(1, 1, 1, 0.7f * gold.a));
}

void Dim(DrawList& out, const ShapeArgs& a) {
  out.AddRect(Box(a.centre, a.size), Base(a.color, Color(0, 0, 0, 0.6f)));
}

// Icons sit in a square of the smaller side; coordinates are fractions of it.
void IconDisc(DrawList& out, const ShapeArgs& a, Color c) {
  out.AddCircle(a.centre, Side(a) * 0.5f, Alpha(Darker(c, 0.7f), 0.55f * a.color.a));
}

void IconDamage(DrawList& out, const ShapeArgs& a) {
  Color c = Base(a.color, eng::Color::Hex(0xFF6B3D));
  IconDisc(out, a, c);
  float s = Side(a);
  out.AddPolygon(StarPoints(a.centre, s * 0.42f, s * 0.2f, 8, 11.25f), c);
  out.AddPolygon(StarPoints(a.centre, s * 0.26f, s * 0.13f, 8), Base(a.color, eng::Color::Hex(0xFFD23D)));
  out.AddCircle(a.centre, s * 0.08f, Color(1, 1, 1, a.color.a));
}

void Chevron(DrawList& out, const ShapeArgs& a, float y, Color c) {
  float s = Side(a);
  out.AddLine(Sq(a, -0.26f, y + 0.16f), Sq(a, 0, y - 0.1f), s * 0.12f, c);
  out.AddLine(Sq(a, 0, y - 0.1f), Sq(a, 0.26f, y + 0.16f), s * 0.12f, c);
}

void IconSpawnRate(DrawList& out, const ShapeArgs& a) {
  Color c = Base(a.color, look::Accent);
  IconDisc(out, a, c);
  Chevron(out, a, -0.12f, c);
  Chevron(out, a, 0.14f, Alpha(c, 0.75f));
}

void IconFront(DrawList& out, const ShapeArgs& a) {
  Color c = Base(a.color, eng::Color::Hex(0x36D1DC));
  IconDisc(out, a, c);
  float s = Side(a);
  for (float x : {-0.17f, 0.f, 0.17f}) out.AddLine(Sq(a, x, -0.26f), Sq(a, x, 0.26f), s * 0.1f, c);
}

void IconSide(DrawList& out, const ShapeArgs& a) {
  Color c = Base(a.color, eng::Color::Hex(0x4CD964));
  IconDisc(out, a, c);
  float s = Side(a);
  Vec2 base = Sq(a, 0, 0.3f);
  for (float deg : {-32.f, 0.f, 32.f}) {
    float r = deg * kPi / 180.f;
    Vec2 from{base.x + std::sin(r) * s * 0.14f, base.y - std::cos(r) * s * 0.14f};
    Vec2 to{base.x + std::sin(r) * s * 0.58f, base.y - std::cos(r) * s * 0.58f};
    out.AddLine(from, to, s * 0.1f, c);
  }
}

void IconBounce(DrawList& out, const ShapeArgs& a) {
  Color c = Base(a.color, eng::Color::Hex(0xB57BFF));
  IconDisc(out, a, c);
  float s = Side(a);
  Color wall = Base(a.color, eng::Color::Hex(0x36D1DC));
  out.AddLine(Sq(a, -0.3f, -0.26f), Sq(a, 0.3f, -0.26f), s * 0.07f, wall);
  Vec2 hit = Sq(a, 0, -0.2f);
  out.AddLine(Sq(a, -0.24f, 0.28f), hit, s * 0.09f, c);
  out.AddLine(hit, Sq(a, 0.2f, 0.2f), s * 0.09f, c);
  // Arrowhead at the outgoing end, along the outgoing direction.
  Vec2 end = Sq(a, 0.24f, 0.29f), dir = (end - hit).Normalized(), n{-dir.y, dir.x};
  float h = s * 0.16f;
  out.AddTriangles({end, end - dir * h + n * (h * 0.6f), end - dir * h - n * (h * 0.6f)}, c);
}

void IconTurret(DrawList& out, const ShapeArgs& a) {
  Color c = Base(a.color, look::TurretBullet);
  IconDisc(out, a, c);
  float s = Side(a);
  out.AddLine(Sq(a, 0, -0.02f), Sq(a, 0, -0.34f), s * 0.12f, c);
  Vec2 tl = Sq(a, -0.2f, -0.08f);
  RoundRect(out, {tl.x, tl.y, s * 0.4f, s * 0.36f}, c, s * 0.07f);
  out.AddCircle(Sq(a, 0, 0.1f), s * 0.06f, Darker(c, 0.6f));
}

void IconClose(DrawList& out, const ShapeArgs& a) {
  Color c = a.color;
  float s = Side(a);
  out.AddLine(Sq(a, -0.3f, -0.3f), Sq(a, 0.3f, 0.3f), s * 0.14f, c);
  out.AddLine(Sq(a, 0.3f, -0.3f), Sq(a, -0.3f, 0.3f), s * 0.14f, c);
}

// A switch, read by its shape as well as its colour: a filled accent track with the knob at the
// right when on; a dark outlined track with the knob at the left when off. The button's label
// sits in the half the knob leaves free.
void Switch(DrawList& out, const ShapeArgs& a, bool on) {
  const float h = a.size.y, w = a.size.x, alpha = a.color.a;
  const Rect r = Box(a.centre, {w, h});
  DrawCmd& track = RoundRect(out, r, Alpha(on ? look::Accent : eng::Color::Hex(0x141B3A), alpha), h * 0.5f);
  track.stroke = Alpha(on ? eng::Color::Hex(0xFFE28A) : eng::Color::Hex(0x9AA6D8), alpha);
  track.strokeWidth = std::max(2.f, h * 0.05f);
  const float knob = h * 0.36f, x = a.centre.x + (on ? 1.f : -1.f) * (w * 0.5f - h * 0.5f);
  out.AddCircle({x, a.centre.y}, knob, Alpha(on ? eng::Color::Hex(0xFFFFFF) : eng::Color::Hex(0x9AA6D8), alpha));
}
void SwitchOn(DrawList& out, const ShapeArgs& a) { Switch(out, a, true); }
void SwitchOff(DrawList& out, const ShapeArgs& a) { Switch(out, a, false); }

// Two upright bars: pause.
void IconPause(DrawList& out, const ShapeArgs& a) {
  const float s = Side(a);
  for (float dx : {-0.17f, 0.17f}) RoundRect(out, Box({a.centre.x + dx * s, a.centre.y}, {s * 0.2f, s * 0.62f}), a.color, s * 0.05f);
}

// A cog: eight teeth round a ring.
void IconSettings(DrawList& out, const ShapeArgs& a) {
  Color c = a.color;
  float s = Side(a);
  for (int i = 0; i < 8; ++i) {
    float t = static_cast<float>(i) * kPi / 4.f;
    Vec2 d{std::cos(t), std::sin(t)};
    out.AddLine({a.centre.x + d.x * s * 0.2f, a.centre.y + d.y * s * 0.2f},
                {a.centre.x + d.x * s * 0.42f, a.centre.y + d.y * s * 0.42f}, s * 0.14f, c);
  }
  DrawCmd& ring = out.AddCircle(a.centre, s * 0.27f, Color(0, 0, 0, 0));
  ring.stroke = c;
  ring.strokeWidth = s * 0.12f;
}

// The steering hint's pointer: a fingertip with arrows out to both sides.
void HintFinger(DrawList& out, const ShapeArgs& a) {
  Color c = Base(a.color, look::Text);
  float s = Side(a);
  out.AddCircle(Sq(a, 0, -0.12f), s * 0.16f, Alpha(c, 0.35f));
  out.AddCircle(Sq(a, 0, -0.12f), s * 0.1f, c);
  out.AddLine(Sq(a, 0, -0.02f), Sq(a, 0, 0.34f), s * 0.2f, c);
  for (float side : {-1.f, 1.f}) {
    out.AddLine(Sq(a, side * 0.18f, -0.12f), Sq(a, side * 0.46f, -0.12f), s * 0.05f, Alpha(c, 0.8f));
    out.AddLine(Sq(a, side * 0.46f, -0.12f), Sq(a, side * 0.36f, -0.22f), s * 0.05f, Alpha(c, 0.8f));
    out.AddLine(Sq(a, side * 0.46f, -0.12f), Sq(a, side * 0.36f, -0.02f), s * 0.05f, Alpha(c, 0.8f));
  }
}

// The title spelled in small cubes, in the cubes' own colours.
void TitleCubes(DrawList& out, const ShapeArgs& a) {
  static const char* const kGlyphs[][5] = {
      {"####", "#...", "#...", "#...", "####"},  // C
      {"#..#", "#..#", "#..#", "#..#", "####"},  // U
      {"###.", "#..#", "###.", "#..#", "###."},  // B
      {"####", "#...", "###.", "#...", "####"},  // E
      {"####", "#...", "###.", "#...", "#..."},  // F
      {".##.", "#..#", "####", "#..#", "#..#"},  // A
      {"#...", "#...", "#...", "#...", "####"},  // L
      {"#...", "#...", "#...", "#...", "####"},  // L
  };
  static const Color kColours[] = {eng::Color::Hex(0x36D1DC), eng::Color::Hex(0x4CD964), eng::Color::Hex(0xFFCC00),
                                   eng::Color::Hex(0xFF2D55)};
  // One line when the box is wide, else "CUBE" over "FALL".
  const bool oneLine = a.size.x / std::max(1.f, a.size.y) > 4.f;
  const int perLine = oneLine ? 8 : 4, lines = oneLine ? 1 : 2;
  const float cols = static_cast<float>(perLine * 5 - 1), rows = static_cast<float>(lines * 6 - 1);
  const float cell = std::min(a.size.x / cols, a.size.y / rows);
  const float x0 = a.centre.x - cell * cols * 0.5f, y0 = a.centre.y - cell * rows * 0.5f;
  for (int g = 0; g < 8; ++g) {
    const int line = g / perLine, col = g % perLine;
    // Letters run through the gradient; each bobs a little after the one before.
    float t = static_cast<float>(g) / 7.f * 3.f;
    int k = std::min(2, static_cast<int>(t));
    Color colour = Mix(kColours[k], kColours[k + 1], t - static_cast<float>(k));
    float bob = std::sin(a.time * 2.2f - static_cast<float>(g) * 0.55f) * cell * 0.25f;
    for (int r = 0; r < 5; ++r)
      for (int c = 0; c < 4; ++c) {
        if (kGlyphs[g][r][c] != '#') continue;
        float x = x0 + (static_cast<float>(col * 5 + c)) * cell;
        float y = y0 + (static_cast<float>(line * 6 + r)) * cell + bob;
        ShapeArgs cube;
        cube.centre = {x + cell * 0.5f, y + cell * 0.5f};
        cube.size = {cell * 0.9f, cell * 0.9f};
        cube.color = colour.WithAlpha(a.color.a);
        Cube(out, cube);
      }
  }
}

}  // namespace

void RegisterLook() {
  using eng::ShapeRegistry;
  ShapeRegistry::Register("cube", Cube);
  ShapeRegistry::Register("cube_yellow", CubeYellow);
  ShapeRegistry::Register("cube_red", CubeRed);
  ShapeRegistry::Register("ship", Ship);
  ShapeRegistry::RegisterCapsule("bullet", BulletLook);
  ShapeRegistry::RegisterCapsule("turret_bullet", BulletLook);
  ShapeRegistry::Register("turret", Turret);
  ShapeRegistry::Register("star", Star);
  ShapeRegistry::Register("particle", Particle);
  ShapeRegistry::Register("glow_line", GlowLine);
  ShapeRegistry::Register("boss_core", BossCore);
  ShapeRegistry::Register("panel", Panel);
  ShapeRegistry::Register("panel_selected", PanelSelected);
  ShapeRegistry::Register("button", Button);
  ShapeRegistry::Register("button_accent", ButtonAccent);
  ShapeRegistry::Register("bar", Bar);
  ShapeRegistry::Register("marker_star", MarkerStar);
  ShapeRegistry::Register("coin", Coin);
  ShapeRegistry::Register("dim", Dim);
  ShapeRegistry::Register("icon_damage", IconDamage);
  ShapeRegistry::Register("icon_spawnrate", IconSpawnRate);
  ShapeRegistry::Register("icon_front", IconFront);
  ShapeRegistry::Register("icon_side", IconSide);
  ShapeRegistry::Register("icon_bounce", IconBounce);
  ShapeRegistry::Register("icon_turret", IconTurret);
  ShapeRegistry::Register("icon_close", IconClose);
  ShapeRegistry::Register("icon_settings", IconSettings);
  ShapeRegistry::Register("icon_pause", IconPause);
  ShapeRegistry::Register("switch_on", SwitchOn);
  ShapeRegistry::Register("switch_off", SwitchOff);
  ShapeRegistry::Register("hint_finger", HintFinger);
  ShapeRegistry::Register("title_cubes", TitleCubes);
}

}  // namespace game
