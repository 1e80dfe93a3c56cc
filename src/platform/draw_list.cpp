#include "platform/draw_list.h"

#include <atomic>

namespace eng {

namespace {
// Every new command starts as a copy of this one: a plain copy, where building a command in
// place writes its fields one by one (a late frame adds ten thousand).
constexpr DrawCmd kBlank{};
}  // namespace

DrawCmd& DrawList::AddRect(Rect r, Color c, float radius, float rotation) {
  DrawCmd& d = cmds.emplace_back(kBlank);
  d.kind = DrawCmd::Kind::Rect;
  d.x = r.x;
  d.y = r.y;
  d.w = r.w;
  d.h = r.h;
  d.color = c;
  d.radius = radius;
  d.rotation = rotation;
  return d;
}

DrawCmd& DrawList::AddCircle(Vec2 centre, float r, Color c) {
  DrawCmd& d = cmds.emplace_back(kBlank);
  d.kind = DrawCmd::Kind::Circle;
  d.x = centre.x;
  d.y = centre.y;
  d.w = r;
  d.color = c;
  return d;
}

DrawCmd& DrawList::AddLine(Vec2 a, Vec2 b, float thickness, Color c) {
  DrawCmd& d = cmds.emplace_back(kBlank);
  d.kind = DrawCmd::Kind::Line;
  d.x = a.x;
  d.y = a.y;
  d.w = b.x;
  d.h = b.y;
  d.radius = thickness;
  d.color = c;
  return d;
}

DrawCmd& DrawList::AddTriangles(std::span<const Vec2> pts, Color c) {
  DrawCmd& d = cmds.emplace_back(kBlank);
  d.kind = DrawCmd::Kind::Triangles;
  d.first = static_cast<uint32_t>(points.size());
  d.count = static_cast<uint32_t>(pts.size() / 3 * 3);
  points.insert(points.end(), pts.begin(), pts.begin() + d.count);
  d.color = c;
  return d;
}

DrawCmd& DrawList::AddPolygon(std::span<const Vec2> pts, Color c) {
  // The fan goes straight into the shared point buffer: no temporary per polygon.
  DrawCmd& d = cmds.emplace_back(kBlank);
  d.kind = DrawCmd::Kind::Triangles;
  d.first = static_cast<uint32_t>(points.size());
  d.color = c;
  if (pts.size() >= 3) {
    Vec2 centre;
    for (auto p : pts) centre = centre + p;
    centre = centre / static_cast<float>(pts.size());
    for (size_t i = 0; i < pts.size(); ++i) {
      points.push_back(centre);
      points.push_back(pts[i]);
      points.push_back(pts[(i + 1) % pts.size()]);
    }
  }
  d.count = static_cast<uint32_t>(points.size() - d.first);
  return d;
}

DrawCmd& DrawList::AddText(Vec2 anchor, std::string_view text, float size, Color c, TextAlign align) {
  DrawCmd& d = cmds.emplace_back(kBlank);
  d.kind = DrawCmd::Kind::Text;
  d.x = anchor.x;
  d.y = anchor.y;
  d.first = static_cast<uint32_t>(chars.size());
  d.count = static_cast<uint32_t>(text.size());
  chars.insert(chars.end(), text.begin(), text.end());
  d.fontSize = size;
  d.color = c;
  d.align = align;
  return d;
}

uint64_t DrawList::NewStamp() {
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

uint32_t DrawList::AddLook(const CapsuleLook& look) {
  // A frame has a look or two (the ship's bullets, the turrets'): the newest first.
  for (size_t i = looks.size(); i-- > 0;)
    if (looks[i] == look) return static_cast<uint32_t>(i);
  looks.push_back(look);
  return static_cast<uint32_t>(looks.size() - 1);
}

DrawCmd& DrawList::AddCapsule(Vec2 a, Vec2 b, uint32_t look, ShapeId shape) {
  if (!cmds.empty()) {
    DrawCmd& last = cmds.back();
    if (last.kind == DrawCmd::Kind::Capsules && last.first + last.count == capsules.size()) {
      capsules.push_back({a, b, look});
      ++last.count;
      return last;
    }
  }
  DrawCmd& d = cmds.emplace_back(kBlank);
  d.kind = DrawCmd::Kind::Capsules;
  d.shape = shape;
  d.first = static_cast<uint32_t>(capsules.size());
  d.count = 1;
  capsules.push_back({a, b, look});
  return d;
}

}  // namespace eng
