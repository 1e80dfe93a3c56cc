#include "platform/render.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <ostream>

#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/ui.h"

namespace eng {

Color Gradient::Evaluate(float t) const {
  if (keys.empty()) return Color();
  if (t <= keys.front().time) return keys.front().color;
  if (t >= keys.back().time) return keys.back().color;
  for (size_t i = 1; i < keys.size(); ++i) {
    if (t <= keys[i].time) {
      const Key& a = keys[i - 1];
      const Key& b = keys[i];
      float span = b.time - a.time;
      return mathf::Lerp(a.color, b.color, span > 0 ? (t - a.time) / span : 1.f);
    }
  }
  return keys.back().color;
}

// ---- particles ----

ParticleSystem::ParticleSystem() {
  receivesCallbacks_ = false;
  kind_ = kKind;
}
ParticleSystem::~ParticleSystem() {
  if (filedWith_) filedWith_->UnregisterParticles(this);
}

void ParticleSystem::Emit() {
  emitted_ = true;
  // Looks only: a private generator keeps the game's random source untouched by drawing.
  uint32_t s = static_cast<uint32_t>(order() * 2654435761u + emits_ * 0x9e3779b9u) | 1u;
  auto rnd = [&s] {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return (s & 0xffffff) / float(0x1000000);
  };
  particles_.clear();
  for (int i = 0; i < count; ++i) {
    float a = (i + rnd() * 0.8f) / std::max(1, count) * 2 * mathf::Pi;
    float v = speed * (0.5f + rnd());
    particles_.push_back({{0, 0}, {std::cos(a) * v, std::sin(a) * v}, rnd() * 90.f, (rnd() - 0.5f) * 720.f});
  }
}

void ParticleSystem::Advance(float dt) {
  if (!emitted_) Emit();
  age_ += dt;
  float k = std::max(0.f, 1.f - drag * dt);
  for (auto& p : particles_) {
    p.offset = p.offset + p.velocity * dt;
    p.velocity = p.velocity * k;
    p.velocity.y -= gravity * dt;
    p.rotation += p.spin * dt;
  }
  if (age_ < lifetime) return;
  if (hideOnEnd)
    gameObject().SetActive(false);
  else if (destroyOnEnd && !gameObject().IsDestroyRequested())
    engine().Destroy(gameObject());
}

void ParticleSystem::Restart() {
  age_ = 0;
  emitted_ = false;
  ++emits_;
}

// ---- animator ----

Animator::Animator() {
  receivesCallbacks_ = false;
  kind_ = kKind;
}
Animator::~Animator() {
  if (filedWith_) filedWith_->UnregisterAnimator(this);
}
void Animator::SetBool(const std::string& name, bool value) {
  auto it = params_.find(name);
  if (it != params_.end() && it->second == value) return;
  params_[name] = value;
  stateTime_ = 0;
}
bool Animator::GetBool(const std::string& name) const {
  auto it = params_.find(name);
  return it != params_.end() && it->second;
}
void Animator::Advance(float dt) {
  stateTime_ += dt;
  if (drive) drive(*this, dt);
}

// ---- shapes ----

namespace {
enum class Builtin : uint8_t { Rect, Round, Circle, Diamond, None };

struct ShapeEntry {
  std::string name;
  Builtin builtin = Builtin::Rect;  // drawn when nothing is registered under the name
  ShapeFn fn;
  CapsuleLookFn capsule = nullptr;
  // The capsule look last worked out, what for, and where it stands in the list last drawn
  // into: the capsules of a crowd ask for one or two again and again.
  Color lookColour{0, 0, 0, -1};
  float lookThickness = -1;
  CapsuleLook look;
  uint32_t lookIndex = 0;
  uint64_t lookStamp = 0;  // of the list lookIndex is in
};

struct ShapeTable {
  std::vector<ShapeEntry> entries;
  std::map<std::string, ShapeId, std::less<>> ids;
  // The cosine and sine of the turns capsules were drawn at lately: a crowd's bullets fly at a
  // few dozen turns (the volleys' spread, their mirror images off the walls).
  struct Turn {
    float degrees = 0, c = 1, s = 0;
  };
  Turn turns[64];
};

ShapeTable& Shapes() {
  static ShapeTable t;
  return t;
}

Builtin BuiltinFor(std::string_view name) {
  if (name == "circle") return Builtin::Circle;
  if (name == "round") return Builtin::Round;
  if (name == "diamond") return Builtin::Diamond;
  if (name == "none") return Builtin::None;
  return Builtin::Rect;
}

void DrawBuiltin(DrawList& out, Builtin b, const ShapeArgs& a) {
  Rect r{a.centre.x - a.size.x * 0.5f, a.centre.y - a.size.y * 0.5f, a.size.x, a.size.y};
  switch (b) {
    case Builtin::Circle: out.AddCircle(a.centre, std::min(a.size.x, a.size.y) * 0.5f, a.color); break;
    case Builtin::Round: out.AddRect(r, a.color, std::min(a.size.x, a.size.y) * 0.12f, a.rotation); break;
    case Builtin::Diamond: {
      float hx = a.size.x * 0.5f, hy = a.size.y * 0.5f;
      Vec2 c = a.centre;
      out.AddPolygon({{c.x, c.y - hy}, {c.x + hx, c.y}, {c.x, c.y + hy}, {c.x - hx, c.y}}, a.color);
      break;
    }
    case Builtin::None: break;
    case Builtin::Rect: out.AddRect(r, a.color, 0, a.rotation); break;
  }
}

void DrawCapsule(DrawList& out, ShapeTable& t, ShapeEntry& e, ShapeId id, const ShapeArgs& a) {
  // Along the longer side; the object's turn points it along its flight.
  const bool tall = a.size.y >= a.size.x;
  const float len = tall ? a.size.y : a.size.x, thick = tall ? a.size.x : a.size.y;
  const float half = std::max(0.f, len - thick) * 0.5f;
  // The two ends lie either side of the centre: one turn for both.
  float x = tall ? 0.f : half, y = tall ? half : 0.f;
  if (a.rotation != 0) {
    uint32_t bits;
    std::memcpy(&bits, &a.rotation, sizeof bits);
    ShapeTable::Turn& turn = t.turns[(bits * 2654435761u) >> 26];
    if (turn.degrees != a.rotation) {
      const float r = a.rotation * mathf::Pi / 180.f;
      turn = {a.rotation, std::cos(r), std::sin(r)};
    }
    const float c = turn.c, s = turn.s;
    const float nx = x * c - y * s, ny = x * s + y * c;
    x = nx, y = ny;
  }
  if (!(e.lookColour == a.color) || e.lookThickness != thick) {
    e.look = e.capsule(a.color, thick);
    e.lookColour = a.color;
    e.lookThickness = thick;
    e.lookIndex = out.AddLook(e.look);
    e.lookStamp = out.stamp;
  } else if (e.lookStamp != out.stamp || e.lookIndex >= out.looks.size()) {
    e.lookIndex = out.AddLook(e.look);  // another list, or this one cleared since
    e.lookStamp = out.stamp;
  }
  const Vec2 d{x, y};
  out.AddCapsule(a.centre - d, a.centre + d, e.lookIndex, id);
}
}  // namespace

ShapeId InternShape(std::string_view name) {
  ShapeTable& t = Shapes();
  if (auto it = t.ids.find(name); it != t.ids.end()) return it->second;
  // Ids stay below kNoShape; past that many names (never in this game) they share the last one.
  const ShapeId id = static_cast<ShapeId>(std::min<size_t>(t.entries.size(), kNoShape - 1));
  if (id == t.entries.size()) {
    ShapeEntry& e = t.entries.emplace_back();
    e.name = std::string(name);
    e.builtin = BuiltinFor(name);
  }
  t.ids.emplace(std::string(name), id);
  return id;
}

std::ostream& operator<<(std::ostream& os, const ShapeName& s) { return os << s.str(); }

void ShapeRegistry::Register(const std::string& name, ShapeFn fn) {
  const ShapeId id = InternShape(name);
  ShapeEntry& e = Shapes().entries[id];
  e.fn = std::move(fn);
  e.capsule = nullptr;
}
void ShapeRegistry::RegisterCapsule(const std::string& name, CapsuleLookFn look) {
  const ShapeId id = InternShape(name);
  ShapeEntry& e = Shapes().entries[id];
  e.fn = nullptr;
  e.capsule = look;
  e.lookThickness = -1;
}
bool ShapeRegistry::Has(std::string_view name) {
  const ShapeTable& t = Shapes();
  auto it = t.ids.find(name);
  return it != t.ids.end() && (t.entries[it->second].fn != nullptr || t.entries[it->second].capsule != nullptr);
}
const std::string& ShapeRegistry::Name(ShapeId id) {
  static const std::string none;
  const ShapeTable& t = Shapes();
  return id < t.entries.size() ? t.entries[id].name : none;
}
void ShapeRegistry::Draw(DrawList& out, ShapeId id, const ShapeArgs& args) {
  ShapeTable& t = Shapes();
  if (id >= t.entries.size()) return;
  ShapeEntry& e = t.entries[id];
  if (e.capsule) {
    DrawCapsule(out, t, e, id, args);
    return;
  }
  const size_t first = out.cmds.size();
  if (e.fn)
    e.fn(out, args);
  else
    DrawBuiltin(out, e.builtin, args);
  for (size_t i = first; i < out.cmds.size(); ++i)
    if (out.cmds[i].shape == kNoShape) out.cmds[i].shape = id;
}

// ---- the draw list ----

namespace {

// Starts fetching the memory of a T at p.
template <class T> void Prefetch(const void* p) {
  for (size_t at = 0; at < sizeof(T); at += 64) __builtin_prefetch(static_cast<const char*>(p) + at);
}

struct WorldItem {
  int sorting;
  const Component* c;
  // A sprite is made ready where its component and transform are read first, so the walk
  // in drawing order reaches nothing but this item.
  bool ready = false;
  ShapeId shape = kNoShape;
  ShapeArgs args;
};

// Stable by sorting order. A scene uses a handful of sorting orders, so the usual case is a
// counting pass over a small range rather than a merge sort.
void SortStably(std::vector<WorldItem>& items, std::vector<WorldItem>& out) {
  if (items.empty()) return;
  int lo = items.front().sorting, hi = lo;
  for (const WorldItem& it : items) lo = std::min(lo, it.sorting), hi = std::max(hi, it.sorting);
  if (lo == hi) return;
  const int64_t span = static_cast<int64_t>(hi) - lo + 1;
  if (span > 64) {
    std::stable_sort(items.begin(), items.end(), [](const WorldItem& a, const WorldItem& b) { return a.sorting < b.sorting; });
    return;
  }
  size_t start[65] = {};
  for (const WorldItem& it : items) ++start[it.sorting - lo + 1];
  for (int64_t i = 1; i <= span; ++i) start[i] += start[i - 1];
  out.resize(items.size());
  for (const WorldItem& it : items) out[start[it.sorting - lo]++] = it;
  items.swap(out);
}

int SortingOrder(const Component& c) {
  switch (c.kind()) {
    case ComponentKind::Sprite: return static_cast<const SpriteRenderer&>(c).sortingOrder;
    case ComponentKind::WorldText: return static_cast<const TextMesh&>(c).sortingOrder;
    default: return static_cast<const ParticleSystem&>(c).sortingOrder;
  }
}

// Multiplies a colour's alpha by the widget's ancestors' dimming (non-interactable buttons).
float WidgetAlpha(const GameObject& g) {
  float a = 1;
  for (const Transform* t = &g.transform(); t; t = t->parent()) {
    if (auto* b = t->gameObject().GetComponent<Button>(); b && !b->interactable) a *= 0.45f;
    if (t->gameObject().GetComponent<Canvas>()) break;
  }
  return a;
}

void DrawWidgetTree(DrawList& out, const GameObject& g, float scale, float screenH, float time) {
  if (!g.activeSelf()) return;
  if (auto* rt = g.GetComponent<RectTransform>()) {
    Rect r = rt->CanvasRect();
    // Canvas units (y up) to pixels (y down).
    Rect px{r.x * scale, screenH - (r.y + r.h) * scale, r.w * scale, r.h * scale};
    float alpha = WidgetAlpha(g);
    if (auto* img = g.GetComponent<Image>(); img && img->enabled()) {
      Color c = img->color;
      c.a *= alpha;
      if (img->fillAmount < 1) px.w *= std::max(0.f, img->fillAmount);
      if (px.w > 0 && c.a > 0) {
        ShapeArgs args{px.Center(), {px.w, px.h}, -g.transform().rotation(), c, time};
        ShapeRegistry::Draw(out, img->sprite.id(), args);
      }
    }
    if (auto* s = g.GetComponent<Slider>(); s && s->enabled()) {
      float rad = px.h * 0.5f;
      out.AddRect(px, s->background, rad);
      Rect f = px;
      f.w *= s->Normalized();
      if (f.w > 0) out.AddRect(f, s->fill, std::min(rad, f.w * 0.5f));
    }
    if (auto* t = g.GetComponent<UIText>(); t && t->enabled() && !t->text.empty()) {
      float sy = g.transform().lossyScale().y;
      Vec2 anchor{px.x + px.w * 0.5f, px.y + px.h * 0.5f};
      if (t->align == TextAlign::Left) anchor.x = px.x;
      if (t->align == TextAlign::Right) anchor.x = px.x + px.w;
      Color c = t->color;
      c.a *= alpha;
      DrawCmd& d = out.AddText(anchor, t->text, t->fontSize * scale * std::fabs(sy), c, t->align);
      d.bold = t->bold;
      d.maxWidth = px.w;
      if (t->shadow) d.shadow = Color(0, 0, 0, 0.45f * c.a);
    }
  }
  for (const Transform* child : g.transform().children()) DrawWidgetTree(out, child->gameObject(), scale, screenH, time);
}

}  // namespace

// The draw-list build's storage, kept by its engine between frames to spare the allocations.
struct detail::RenderScratch {
  std::vector<WorldItem> items, sorted;
};
void detail::RenderScratchFree::operator()(RenderScratch* s) const { delete s; }

detail::RenderScratch& Engine::renderScratch() {
  if (!renderScratch_) renderScratch_.reset(new detail::RenderScratch);
  return *renderScratch_;
}

namespace {
// The camera's picture of the world: world units to pixels (y down), and what lies near the view.
struct WorldView {
  float W, H, ppu, time;
  Vec3 cp;
  Vec2 shake;  // the picture offset (a shake) moves what is drawn of the world, not the camera
  float halfW, halfH;
  Vec2 ToPx(Vec2 w) const {
    return Vec2{(w.x - cp.x) * ppu + W * 0.5f + shake.x, H * 0.5f - (w.y - cp.y) * ppu + shake.y};
  }
  bool Visible(Vec3 p, float extent) const {
    return std::fabs(p.x - cp.x) < halfW + extent && std::fabs(p.y - cp.y) < halfH + extent;
  }
};

WorldView ViewOf(const Engine& e, const Camera& cam, float W, float H, float time) {
  const float ppu = H / (2 * cam.orthographicSize);
  return {W, H, ppu, time, cam.transform().position(), e.pictureOffset, cam.halfWidth() + 2, cam.orthographicSize + 2};
}

void DrawBackground(DrawList& out, const Camera& cam, float W, float H) {
  out.clear = cam.backgroundColor;
  DrawCmd& bg = out.AddRect({0, 0, W, H}, cam.backgroundTopColor);
  bg.gradient = true;
  bg.color2 = cam.backgroundColor;
}

// The world's drawables that show, in creation order; a sprite's shape is worked out here,
// texts and bursts when they are drawn.
void GatherWorldItems(const Engine& e, const WorldView& v, std::vector<WorldItem>& items) {
  items.clear();
  const std::vector<Component*>& drawables = e.drawables();
  const size_t n = drawables.size();
  // Components, their objects and their transforms lie all over memory: each is fetched some
  // items ahead, every link once the one before it has arrived.
  constexpr size_t kAhead = 4;
  for (size_t i = 0; i < n; ++i) {
    if (i + 3 * kAhead < n) Prefetch<SpriteRenderer>(drawables[i + 3 * kAhead]);
    if (i + 2 * kAhead < n) Prefetch<GameObject>(&drawables[i + 2 * kAhead]->gameObject());
    if (i + kAhead < n) Prefetch<Transform>(&drawables[i + kAhead]->transform());
    const Component* comp = drawables[i];
    const GameObject& o = comp->gameObject();
    if (!comp->enabled() || comp->IsDestroyRequested() || o.IsDestroyRequested() || !o.activeInHierarchy() ||
        o.Part(ComponentKind::RectTransform))
      continue;
    if (comp->kind() != ComponentKind::Sprite) {
      items.push_back({SortingOrder(*comp), comp, false, kNoShape, {}});
      continue;
    }
    auto* s = static_cast<const SpriteRenderer*>(comp);
    const Transform& tr = o.transform();
    Vec3 pos = tr.position();
    Vec3 sc = tr.lossyScale();
    Vec2 size{std::fabs(s->size.x * sc.x), std::fabs(s->size.y * sc.y)};
    if (!v.Visible(pos, std::max(size.x, size.y))) continue;
    Color c = s->flash > 0 ? mathf::Lerp(s->color, Color(1, 1, 1, s->color.a), 0.7f * s->flash) : s->color;
    items.push_back({s->sortingOrder, comp, true, s->shape.id(), ShapeArgs{v.ToPx(pos.xy()), size * v.ppu, -tr.rotation(), c, v.time}});
  }
}

void DrawWorldText(DrawList& out, const WorldView& v, const TextMesh& t) {
  const Transform& tr = t.transform();
  const Vec3 pos = tr.position();
  if (t.text.empty() || !v.Visible(pos, 1)) return;
  const Vec3 sc = tr.lossyScale();
  DrawCmd& d = out.AddText(v.ToPx(pos.xy()), t.text, t.fontSize * v.ppu * std::fabs(sc.y), t.color);
  d.maxWidth = t.maxWidth * v.ppu * std::fabs(sc.x);
  // A dark, dense shadow: the light labels stay readable on the lightest cube colours.
  d.shadow = Color(0.04f, 0.06f, 0.15f, 0.9f * t.color.a);
}

void DrawBurst(DrawList& out, const WorldView& v, const ParticleSystem& p) {
  const Vec3 pos = p.transform().position();
  if (!v.Visible(pos, 3)) return;
  float life = p.lifetime > 0 ? mathf::Clamp01(p.age() / p.lifetime) : 1;
  Color c = p.startColor;
  c.a *= 1 - life;
  float sz = p.size * v.ppu * (1 - 0.5f * life);
  static const ShapeId particleShape = ShapeRegistry::Id("particle");
  for (auto& q : p.particles()) {
    Vec2 at = v.ToPx({pos.x + q.offset.x, pos.y + q.offset.y});
    // Through the "particle" shape, so the scene's look decides (a plain square otherwise).
    ShapeRegistry::Draw(out, particleShape, ShapeArgs{at, {sz, sz}, q.rotation, c, v.time});
  }
}

void DrawWorldItems(DrawList& out, const WorldView& v, const std::vector<WorldItem>& items) {
  for (const WorldItem& it : items) {
    if (it.ready)
      ShapeRegistry::Draw(out, it.shape, it.args);
    else if (it.c->kind() == ComponentKind::WorldText)
      DrawWorldText(out, v, *static_cast<const TextMesh*>(it.c));
    else
      DrawBurst(out, v, *static_cast<const ParticleSystem*>(it.c));
  }
}
}  // namespace

void BuildDrawList(Engine& e, DrawList& out) {
  e.drawing.Raise();
  out.Clear();
  out.width = e.screenWidth();
  out.height = e.screenHeight();
  const float W = static_cast<float>(out.width), H = static_cast<float>(out.height);
  const float time = static_cast<float>(e.time().unscaledTime);
  if (const Camera* cam = Camera::main()) {
    DrawBackground(out, *cam, W, H);
    const WorldView view = ViewOf(e, *cam, W, H, time);
    // The list is in creation order, so a stable sort by sorting order alone gives sorting
    // order, then creation order.
    detail::RenderScratch& scratch = e.renderScratch();
    GatherWorldItems(e, view, scratch.items);
    SortStably(scratch.items, scratch.sorted);
    DrawWorldItems(out, view, scratch.items);
  }
  for (const Canvas* c : EnabledCanvases(e)) {
    const float scale = c->ScaleFactor();
    for (const Transform* child : c->transform().children())
      DrawWidgetTree(out, child->gameObject(), scale, H, time);
  }
}

}  // namespace eng
