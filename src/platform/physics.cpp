#include "platform/physics.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/engine.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace eng {

BoxCollider::BoxCollider() {
  receivesCallbacks_ = false;
  kind_ = kKind;
}

BoxCollider::~BoxCollider() {
  if (!physics_) return;
  Physics& ph = *physics_;
  if (body_ != Physics::kNoBody) ph.ReleaseBody(body_);
  if (listIndex_ < ph.colliders_.size() && ph.colliders_[listIndex_] == this) {
    ph.colliders_[listIndex_] = nullptr;
    if (listIndex_ < ph.info_.size() && ph.info_[listIndex_].collider == this) ph.info_[listIndex_] = {};
    ++ph.holes_;
  }
}

void BoxCollider::SetSize(Vec2 s) {
  size_ = s;
  if (physics_) physics_->Reshape(*this);
}

void BoxCollider::SetOffset(Vec2 o) {
  offset_ = o;
  if (physics_) physics_->Reshape(*this);
}

namespace {
Rect Bounds(const Transform& t, Vec2 size, Vec2 offset) {
  Vec3 s = t.lossyScale();
  float rot = t.rotation();
  // Quarter turns only: an odd number of them swaps the box's sides.
  int quarter = static_cast<int>(std::lround(rot / 90.f)) & 3;
  Vec3 centre = t.TransformPoint(Vec3(offset.x, offset.y, 0));
  float w = std::fabs(size.x * s.x), h = std::fabs(size.y * s.y);
  if (quarter & 1) std::swap(w, h);
  return {centre.x - w * 0.5f, centre.y - h * 0.5f, w, h};
}
}  // namespace

Rect BoxCollider::WorldBounds() const { return Bounds(transform(), size_, offset_); }

Physics::Physics() {
  for (auto& m : mask_) m = 0xffffffffu;
}

bool Physics::BadLayers(const char* call, int a, int b) {
#ifndef NDEBUG
  const std::string line = std::string("Physics::") + call + ": layers are 0.." + std::to_string(kLayers - 1) +
                           ", not " + std::to_string(a) + " and " + std::to_string(b) + " (ignored)";
  if (Engine::HasCurrent())
    Log::Failure(line);
  else
    std::fprintf(stderr, "%s\n", line.c_str());
#else
  (void)call, (void)a, (void)b;
#endif
  return false;
}

void Physics::SetLayerCollision(int a, int b, bool collide) {
  if (!IsLayer(a) || !IsLayer(b)) {
    BadLayers("SetLayerCollision", a, b);
    return;
  }
  if (collide) {
    mask_[a] |= 1u << b;
    mask_[b] |= 1u << a;
  } else {
    mask_[a] &= ~(1u << b);
    mask_[b] &= ~(1u << a);
  }
}

namespace {
constexpr uint32_t kGone = UINT32_MAX;

inline bool Overlap(const Aabb& a, const Aabb& b) {
  return (a.minX < b.maxX) & (b.minX < a.maxX) & (a.minY < b.maxY) & (b.minY < a.maxY);
}

inline bool Finite(const Aabb& b) {
  return std::isfinite(b.minX) && std::isfinite(b.minY) && std::isfinite(b.maxX) && std::isfinite(b.maxY);
}

// Dispatch order: the object's creation, then the collider's.
inline uint64_t Key(const BoxCollider* c) { return (c->gameObject().order() << 20) | (c->order() & 0xfffff); }

// Whether a turn is nearest an odd number of quarter turns: lround(rot / 90) & 1 as WorldBounds
// takes it (halves away from zero), without a library call for every turned bullet.
inline bool OddQuarter(float rot) {
  // Below 405 degrees no division is needed: a / 90 rounds to k + 0.5 or past it exactly when a
  // reaches 90 * (k + 0.5) (checked for every float).
  const float a = std::fabs(rot);
  if (a < 405.f) return ((a >= 45.f) & (a < 135.f)) | ((a >= 225.f) & (a < 315.f));
  const float q = rot / 90.f;
  if (!(std::fabs(q) < 4194304.f)) return static_cast<int>(std::lround(q)) & 1;
  int i = static_cast<int>(q);
  const float f = q - static_cast<float>(i);  // exact below 2^22
  i += static_cast<int>(f >= 0.5f) - static_cast<int>(f <= -0.5f);
  return i & 1;
}

// WorldBounds as a box, without its three walks up the chain for an object at the root with no
// offset or no turn (bullets, cubes): the same arithmetic, so the same bits.
inline Aabb WorldBox(Vec2 size, Vec2 offset, const Transform& t) {
  const float rot = t.localRotation;
  const bool plain = offset.x == 0 && offset.y == 0;
  if (!t.parent() && (rot == 0 || (plain && std::isfinite(rot)))) {
    const Vec3 s = t.localScale;
    float w = std::fabs(size.x * s.x), h = std::fabs(size.y * s.y);
    if (rot != 0 && OddQuarter(rot)) std::swap(w, h);
    const float cx = plain ? t.localPosition.x : t.localPosition.x + s.x * offset.x;
    const float cy = plain ? t.localPosition.y : t.localPosition.y + s.y * offset.y;
    const float x = cx - w * 0.5f, y = cy - h * 0.5f;
    return {x, y, x + w, y + h};
  }
  const Rect r = Bounds(t, size, offset);
  return {r.x, r.y, r.x + r.w, r.y + r.h};
}

// The cell of a coordinate, clamped to the grid (clamped as a float, so far boxes stay defined).
inline int CellOf(float v, float origin, float inv, int n) {
  return static_cast<int>(std::clamp((v - origin) * inv, 0.f, static_cast<float>(n - 1)));
}

// A body's box from its centre and sides (as WorldBox makes it: the same bits), and whether it
// is finite; four lanes at once where the machine has them.
inline bool BodyBox(const Vec2& p, const Vec2& ext, Aabb& out) {
#if defined(__SSE2__)
  static_assert(sizeof(Vec2) == 8 && sizeof(Aabb) == 16);
  const __m128 pv = _mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(&p)));
  const __m128 ev = _mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(&ext)));
  const __m128 lo = _mm_sub_ps(pv, _mm_mul_ps(ev, _mm_set1_ps(0.5f)));
  const __m128 box = _mm_movelh_ps(lo, _mm_add_ps(lo, ev));
  _mm_storeu_ps(&out.minX, box);
  // |v| <= FLT_MAX fails for infinity and NaN alike.
  const __m128 mag = _mm_and_ps(box, _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff)));
  return _mm_movemask_ps(_mm_cmple_ps(mag, _mm_set1_ps(3.40282347e38f))) == 0xf;
#else
  const float x = p.x - ext.x * 0.5f, y = p.y - ext.y * 0.5f;
  out = {x, y, x + ext.x, y + ext.y};
  return Finite(out);
#endif
}
}  // namespace

Physics::Info Physics::InfoOf(BoxCollider* c) {
  Info in{};
  in.collider = c;
  in.object = &c->gameObject();
  in.transform = &c->transform();
  in.live = detail::SlotAlive(c->slot());
  in.body = c->body_;
  TakeFlags(in, *in.object);
  TakeShape(in, *c);
  return in;
}

void Physics::TakeFlags(Info& in, const GameObject& g) {
  in.active = g.activeInHierarchy();
  in.listening = !g.IsDestroyRequested() && in.active;
  in.hears = g.hearsContacts_;
  in.layer = static_cast<uint8_t>(g.layer() & 31);
}

void Physics::TakeShape(Info& in, const BoxCollider& c) {
  in.size = c.size_;
  in.offset = c.offset_;
  in.meets = c.enabled() && !c.IsDestroyRequested();
}

// A collider's record, if it has one yet (one attached since the last step gets it then).
Physics::Info* Physics::RecordOf(const BoxCollider& c) {
  return c.listIndex_ < info_.size() && info_[c.listIndex_].collider == &c ? &info_[c.listIndex_] : nullptr;
}

template <class F> void Physics::EachCollider(const GameObject& g, F&& f) {
  Component* first = g.Part(ComponentKind::Collider);
  if (!first) return;
  // Nearly every object has one (a pooled bullet, shown and hidden hundreds of times a frame):
  // its components are not walked for it.
  if (g.colliders_ == 1) {
    f(static_cast<const BoxCollider&>(*first));
    return;
  }
  for (const auto& comp : g.components())
    if (comp->kind() == ComponentKind::Collider) f(static_cast<const BoxCollider&>(*comp));
}

void Physics::Refresh(const GameObject& g) {
  EachCollider(g, [&](const BoxCollider& c) {
    if (Info* in = RecordOf(c)) {
      TakeFlags(*in, g);
      if (in->body != kNoBody) SyncBody(static_cast<size_t>(in - info_.data()));
    }
  });
}

void Physics::Gone(const BoxCollider& c) {
  if (Info* in = RecordOf(c)) in->live = false;
}

void Physics::Reshape(BoxCollider& c) {
  if (Info* in = RecordOf(c)) {
    TakeShape(*in, c);
    if (in->body != kNoBody) SyncBody(static_cast<size_t>(in - info_.data()));
  }
  if (c.body_ != kNoBody) Track(c);  // its sides, or no body once it has an offset
}

void Physics::Forget(const GameObject& g) {
  EachCollider(g, [&](const BoxCollider& c) {
    if (Info* in = RecordOf(c)) {
      if (!in->forgotten) forgottenAt_.push_back(static_cast<uint32_t>(in - info_.data()));
      in->forgotten = true;
      forgotten_ = true;
    }
  });
}

uint32_t Physics::Track(BoxCollider& c) {
  const Transform& t = c.transform();
  const float rot = t.localRotation;
  // The cases WorldBox reads without walking the chain, so a body's box has the same bits.
  if (t.parent() || c.offset_.x != 0 || c.offset_.y != 0 || !std::isfinite(rot)) {
    if (c.body_ != kNoBody) ReleaseBody(c.body_);
    c.body_ = kNoBody;
  } else {
    if (c.body_ == kNoBody) {
      if (freeBodies_.empty()) {
        c.body_ = static_cast<uint32_t>(places_.size());
        places_.emplace_back();
        extents_.emplace_back();
        bodies_.emplace_back();
      } else {
        c.body_ = freeBodies_.back();
        freeBodies_.pop_back();
      }
    }
    const Vec3 s = t.localScale;
    float w = std::fabs(c.size_.x * s.x), h = std::fabs(c.size_.y * s.y);
    if (rot != 0 && OddQuarter(rot)) std::swap(w, h);
    places_[c.body_] = {t.localPosition.x, t.localPosition.y};
    extents_[c.body_] = {w, h};
  }
  if (Info* in = RecordOf(c)) {
    if ((in->body == kNoBody) != (c.body_ == kNoBody)) othersDirty_ = true;
    in->body = c.body_;
    if (c.body_ != kNoBody) SyncBody(static_cast<size_t>(in - info_.data()));
  }
  return c.body_;
}

void Physics::Turn(uint32_t body, float from, float to) {
  if (body >= extents_.size()) return;
  const bool was = from != 0 && OddQuarter(from), now = to != 0 && OddQuarter(to);
  if (was != now) std::swap(extents_[body].x, extents_[body].y);
}

void Physics::ReleaseBody(uint32_t body) {
  if (body >= places_.size()) return;
  bodies_[body].on = false;
  freeBodies_.push_back(body);
}

void Physics::SyncBody(size_t dense) {
  const Info& in = info_[dense];
  BodyRecord& r = bodies_[in.body];
  r.dense = static_cast<uint32_t>(dense);
  r.layer = in.layer;
  r.on = in.active & in.meets;
  bodyLayers_ |= 1u << in.layer;
}

void Physics::Maintain() {
  const size_t n = colliders_.size();
  const bool closeUp = holes_ * 8 > n;
  if (!closeUp && ordered_ == n) return;
  // Colliders attached since the last step nearly always come last in dispatch order; only one
  // added to an object older than the newest ones needs a sort.
  bool inOrder = true;
  {
    uint64_t last = 0;
    bool have = false;
    for (size_t k = std::min(ordered_, n); k-- > 0;)
      if (colliders_[k]) {
        last = Key(colliders_[k]);
        have = true;
        break;
      }
    for (size_t i = ordered_; i < n && inOrder; ++i) {
      if (!colliders_[i]) continue;
      const uint64_t key = Key(colliders_[i]);
      inOrder = !have || last < key;
      last = key;
      have = true;
    }
  }
  const size_t known = std::min(ordered_, info_.size());
  ordered_ = n;
  if (!closeUp && inOrder) {
    for (size_t i = known; i < n; ++i) {
      info_.push_back(colliders_[i] ? InfoOf(colliders_[i]) : Info{});
      if (info_[i].body != kNoBody)
        SyncBody(i);
      else if (!othersDirty_)
        others_.push_back(static_cast<uint32_t>(i));
    }
    return;
  }

  // Drop freed colliders and restore the order; then carry the last step's pairs over. Their
  // colliders keep their order among themselves, so the pairs stay sorted; a pair with a freed
  // collider ends without a call, as a contact with a destroyed object does (so does one with a
  // hole while it stays: its record reads as gone).
  remap_.assign(n, kGone);
  // Entries before the first freed one keep their place (and their listIndex_).
  size_t moved = 0;
  if (inOrder) {
    info_.resize(n);
    size_t w = 0;
    for (size_t i = 0; i < n; ++i)
      if (colliders_[i]) {
        remap_[i] = static_cast<uint32_t>(w);
        if (w == i && moved == w) ++moved;
        info_[w] = i < known ? info_[i] : InfoOf(colliders_[i]);
        colliders_[w++] = colliders_[i];
      }
    colliders_.resize(w);
    info_.resize(w);
  } else {
    std::vector<uint32_t> order;
    for (uint32_t i = 0; i < n; ++i)
      if (colliders_[i]) order.push_back(i);
    std::sort(order.begin(), order.end(),
              [&](uint32_t x, uint32_t y) { return Key(colliders_[x]) < Key(colliders_[y]); });
    std::vector<BoxCollider*> sorted(order.size());
    std::vector<bool> forgot(order.size());  // a mark made since the last step stays
    for (uint32_t k = 0; k < order.size(); ++k) {
      remap_[order[k]] = k;
      sorted[k] = colliders_[order[k]];
      forgot[k] = order[k] < known && info_[order[k]].forgotten;
    }
    colliders_ = std::move(sorted);
    info_.resize(colliders_.size());
    for (size_t i = 0; i < colliders_.size(); ++i) {
      info_[i] = InfoOf(colliders_[i]);
      info_[i].forgotten = forgot[i];
    }
  }
  for (size_t i = moved; i < colliders_.size(); ++i) colliders_[i]->listIndex_ = i;
  forgottenAt_.clear();
  for (size_t i = 0; i < info_.size(); ++i) {
    if (info_[i].body != kNoBody) SyncBody(i);
    if (info_[i].forgotten) forgottenAt_.push_back(static_cast<uint32_t>(i));
  }
  othersDirty_ = true;
  ordered_ = colliders_.size();
  holes_ = 0;
  size_t w = 0;
  for (uint64_t pr : contacts_) {
    const uint32_t a = remap_[pr >> 32], b = remap_[pr & 0xffffffffu];
    if (a != kGone && b != kGone) contacts_[w++] = static_cast<uint64_t>(a) << 32 | b;
  }
  contacts_.resize(w);
}

void Physics::Gather() {
  for (Layer& l : layers_) l.count = 0;
  // The colliders active at the start of the step; every pair found among them is dispatched.
  // Bodies first, in body order: each box is made whether or not it takes part and kept by its
  // flag, without a branch, since the pooled bullets, hidden and flying, lie mixed. A layer's
  // members are in the same order from step to step while nothing is added or freed, which is
  // all its grid asks (pairs are sorted before dispatch).
  const size_t nb = bodies_.size();
  const Vec2* const places = places_.data();
  const Vec2* const extents = extents_.data();
  const BodyRecord* const bodies = bodies_.data();
  for (uint32_t m = bodyLayers_; m; m &= m - 1) {
    Layer& l = layers_[std::countr_zero(m)];
    if (l.boxes.size() < nb) {
      l.boxes.resize(nb);
      l.dense.resize(nb);
    }
  }
  if (bodyLayers_ && !(bodyLayers_ & (bodyLayers_ - 1))) {  // (has_single_bit: a library call without popcnt)
    // One layer holds every body (the bullets): its lists are held in locals.
    Layer& l = layers_[std::countr_zero(bodyLayers_)];
    Aabb* const out = l.boxes.data();
    uint32_t* const outDense = l.dense.data();
    size_t k = 0;
    for (size_t b = 0; b < nb; ++b) {
      const bool finite = BodyBox(places[b], extents[b], out[k]);
      outDense[k] = bodies[b].dense;
      // A box without a place meets nothing.
      k += static_cast<size_t>(bodies[b].on & finite);
    }
    l.count = k;
  } else {
    for (size_t b = 0; b < nb; ++b) {
      if (!bodies[b].on) continue;  // its layer may hold no bodies
      Layer& l = layers_[bodies[b].layer];
      const bool finite = BodyBox(places[b], extents[b], l.boxes[l.count]);
      l.dense[l.count] = bodies[b].dense;
      l.count += static_cast<size_t>(finite);
    }
  }

  // The others, in dispatch order. The records hold all but the transform, which lies elsewhere
  // in memory: ask for those a few colliders ahead, so their reads overlap.
  if (othersDirty_) {
    others_.clear();
    for (size_t d = 0; d < info_.size(); ++d)
      if (info_[d].body == kNoBody) others_.push_back(static_cast<uint32_t>(d));
    othersDirty_ = false;
  }
  constexpr size_t kAhead = 8;
  const size_t n = others_.size();
  for (size_t k = 0; k < n; ++k) {
    if (k + kAhead < n) {
      const Info& a = info_[others_[k + kAhead]];
      if (a.active & a.meets) {
        // Position, scale, turn and parent: about 40 bytes, which may span two lines.
        const char* t = reinterpret_cast<const char*>(&a.transform->localPosition);
        __builtin_prefetch(t);
        __builtin_prefetch(t + 36);
      }
    }
    const uint32_t d = others_[k];
    const Info& in = info_[d];
    if (!(in.active & in.meets)) continue;
    const Aabb box = WorldBox(in.size, in.offset, *in.transform);
    Layer& l = layers_[in.layer];
    if (l.count == l.boxes.size()) {
      l.boxes.resize(std::max<size_t>(64, l.boxes.size() * 2));
      l.dense.resize(l.boxes.size());
    }
    l.boxes[l.count] = box;
    l.dense[l.count] = d;
    l.count += static_cast<size_t>(Finite(box));
  }
}

bool Physics::Grid::Matches(std::span<const Aabb> nowBoxes, std::span<const uint32_t> nowDense) const {
  return built && nowBoxes.size() == boxes.size() && std::equal(nowDense.begin(), nowDense.end(), dense.begin(), dense.end()) &&
         (nowBoxes.empty() || std::memcmp(nowBoxes.data(), boxes.data(), nowBoxes.size() * sizeof(Aabb)) == 0);
}

void Physics::Few::Build() {
  float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
  for (const Aabb& m : boxes) {
    minX = std::min(minX, m.minX);
    minY = std::min(minY, m.minY);
    maxX = std::max(maxX, m.maxX);
    maxY = std::max(maxY, m.maxY);
  }
  originX = minX;
  originY = minY;
  // As the fine grid's spans: finite and not zero, so no slot arithmetic meets infinity.
  invX = static_cast<float>(kSlots) / std::clamp(maxX - minX, 1e-3f, 1e30f);
  invY = static_cast<float>(kSlots) / std::clamp(maxY - minY, 1e-3f, 1e30f);
  // Begun at or before a slot; ended at or after it. Each table is written once, in runs
  // between the members' slots (sorted), so a set made anew every step (one with the ship in
  // it) costs a few stores a slot rather than a clear, a mark and a pass of ors.
  struct Edge {
    int slot;
    uint64_t bit;
  };
  const size_t n = std::min(boxes.size(), kMost);
  Edge edges[kMost];
  auto table = [&](std::vector<uint64_t>& out, auto side, auto origin, auto inv, bool begins) {
    for (size_t m = 0; m < n; ++m) edges[m] = {CellOf(side(boxes[m]), origin, inv, kSlots), uint64_t{1} << m};
    std::sort(edges, edges + n, [&](const Edge& a, const Edge& b) { return begins ? a.slot < b.slot : a.slot > b.slot; });
    out.resize(kSlots);
    uint64_t* const t = out.data();
    uint64_t seen = 0;
    if (begins) {
      int k = 0;
      for (size_t e = 0; e < n; k = edges[e].slot, seen |= edges[e++].bit) std::fill(t + k, t + edges[e].slot, seen);
      std::fill(t + k, t + kSlots, seen);
    } else {
      int k = kSlots;
      for (size_t e = 0; e < n; k = edges[e].slot + 1, seen |= edges[e++].bit) std::fill(t + edges[e].slot + 1, t + k, seen);
      std::fill(t, t + k, seen);
    }
  };
  table(beginsX, [](const Aabb& b) { return b.minX; }, originX, invX, true);
  table(endsX, [](const Aabb& b) { return b.maxX; }, originX, invX, false);
  table(beginsY, [](const Aabb& b) { return b.minY; }, originY, invY, true);
  table(endsY, [](const Aabb& b) { return b.maxY; }, originY, invY, false);
}

void Physics::Grid::Build(std::span<const Aabb> members, std::span<const uint32_t> memberDense) {
  boxes.assign(members.begin(), members.end());
  dense.assign(memberDense.begin(), memberDense.end());
  built = true;
  few = members.size() <= kFew;
  fewReady = false;
  if (few) return;
  // Cell size: the median of the members' smaller sides, raised so the grid stays bounded.
  float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
  float longest = 0;
  sides.clear();
  for (const Aabb& b : members) {
    minX = std::min(minX, b.minX);
    minY = std::min(minY, b.minY);
    maxX = std::max(maxX, b.maxX);
    maxY = std::max(maxY, b.maxY);
    sides.push_back(std::max(1e-3f, std::min(b.maxX - b.minX, b.maxY - b.minY)));
    longest = std::max(longest, std::max(b.maxX - b.minX, b.maxY - b.minY));
  }
  std::nth_element(sides.begin(), sides.begin() + static_cast<long>(sides.size() / 2), sides.end());
  float c = sides[sides.size() / 2];
  once = longest <= 2 * c;
  if (once) c = std::max(c, longest);
  // Spans are kept finite so that no cell arithmetic below meets infinity times zero.
  const float spanX = std::clamp(maxX - minX, 1e-3f, 1e30f), spanY = std::clamp(maxY - minY, 1e-3f, 1e30f);
  const float maxCells = 16384.f;
  // Long members (walls) filed by thick sides leave few, crowded cells where small boxes query:
  // such a grid gets at least a quarter of its cells' worth.
  if (!once) c = std::min(c, std::sqrt(spanX) * std::sqrt(spanY / (maxCells / 4)));
  if (std::max(spanX / c, 1.f) * std::max(spanY / c, 1.f) > maxCells)
    c = std::max(std::sqrt(spanX) * std::sqrt(spanY / maxCells), std::max(spanX, spanY) / maxCells);
  cell = c;
  inv = 1.f / c;
  originX = minX;
  originY = minY;
  endX = maxX;
  endY = maxY;
  nx = std::clamp(static_cast<int>(spanX * inv) + 1, 1, static_cast<int>(maxCells));
  ny = std::clamp(static_cast<int>(spanY * inv) + 1, 1, static_cast<int>(maxCells));
  const size_t cells = static_cast<size_t>(nx) * static_cast<size_t>(ny);
  start.assign(cells + 1, 0);
  // The cells a member is filed in: those it covers, or only its lowest one.
  reachX = reachY = 0;
  auto filed = [&](const Aabb& b, int& x0, int& y0, int& x1, int& y1) {
    x0 = CellOf(b.minX, originX, inv, nx);
    y0 = CellOf(b.minY, originY, inv, ny);
    x1 = CellOf(b.maxX, originX, inv, nx);
    y1 = CellOf(b.maxY, originY, inv, ny);
    if (!once) return;
    reachX = std::max(reachX, x1 - x0);
    reachY = std::max(reachY, y1 - y0);
    x1 = x0;
    y1 = y0;
  };
  // Counting pass, then fill (compressed rows).
  int x0, y0, x1, y1;
  for (const Aabb& b : members) {
    filed(b, x0, y0, x1, y1);
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) ++start[static_cast<size_t>(y) * nx + x + 1];
  }
  for (size_t k = 0; k < cells; ++k) start[k + 1] += start[k];
  entries.resize(start[cells]);
  fill.assign(start.begin(), start.end() - 1);
  for (size_t m = 0; m < members.size(); ++m) {
    const Aabb& b = members[m];
    filed(b, x0, y0, x1, y1);
    const Entry e{b, memberDense[m], static_cast<uint32_t>(x0) | static_cast<uint32_t>(y0) << 16};
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) entries[fill[static_cast<size_t>(y) * nx + x]++] = e;
  }
}

template <bool Same>
void Physics::QueryFew(const Layer& walk, const Few& f, std::vector<uint64_t>& out, size_t& count) {
  const Aabb* const members = f.boxes.data();
  const uint32_t* const memberDense = f.dense.data();
  const uint64_t *const bx = f.beginsX.data(), *const exs = f.endsX.data();
  const uint64_t *const by = f.beginsY.data(), *const eys = f.endsY.data();
  const float ox = f.originX, oy = f.originY, invX = f.invX, invY = f.invY;
  constexpr int kN = Few::kSlots;
  const Aabb* const boxes = walk.boxes.data();
  const uint32_t* const dense = walk.dense.data();
#if defined(__SSE2__)
  const __m128 origin = _mm_setr_ps(ox, oy, ox, oy), scale = _mm_setr_ps(invX, invY, invX, invY);
  const __m128 zero = _mm_setzero_ps(), top = _mm_set1_ps(static_cast<float>(kN - 1));
#endif
  // In blocks: first each walker's candidates, the ones with any kept without a branch (few
  // have any: a bullet in the open field), then the exact tests for those.
  constexpr size_t kBlock = 256;
  uint32_t hitAt[kBlock];
  uint64_t hitNear[kBlock];
  size_t n = count;
  for (size_t from = 0, walkers = walk.count; from < walkers; from += kBlock) {
    const size_t to = std::min(walkers, from + kBlock);
    size_t hits = 0;
    for (size_t i = from; i < to; ++i) {
      // A member covers the walker's slots on an axis when it begins at or before its last one
      // and ends at or after its first one. A walker beyond the members' bounds takes the edge
      // slots (clamped, as Build files them), and the exact test turns it away.
#if defined(__SSE2__)
      // CellOf for the four sides at once: the same operations, so the same slots.
      const __m128 t = _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(&boxes[i].minX), origin), scale);
      alignas(16) uint32_t slot[4];  // minX, minY, maxX, maxY
      _mm_store_si128(reinterpret_cast<__m128i*>(slot), _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(t, zero), top)));
#else
      const Aabb& b = boxes[i];
      const uint32_t slot[4] = {static_cast<uint32_t>(CellOf(b.minX, ox, invX, kN)), static_cast<uint32_t>(CellOf(b.minY, oy, invY, kN)),
                                static_cast<uint32_t>(CellOf(b.maxX, ox, invX, kN)), static_cast<uint32_t>(CellOf(b.maxY, oy, invY, kN))};
#endif
      const uint64_t near = bx[slot[2]] & exs[slot[0]] & by[slot[3]] & eys[slot[1]];
      hitAt[hits] = static_cast<uint32_t>(i);
      hitNear[hits] = near;
      hits += static_cast<size_t>(near != 0);
    }
    for (size_t h = 0; h < hits; ++h) {
      const Aabb b = boxes[hitAt[h]];
      const uint64_t self = dense[hitAt[h]];
      for (uint64_t near = hitNear[h]; near; near &= near - 1) {
        const int m = std::countr_zero(near);
        const uint64_t other = memberDense[m];
        if ((Same && other <= self) || !Overlap(b, members[m])) continue;
        if (n == out.size()) out.resize(std::max<size_t>(64, out.size() * 2));
        out[n++] = self < other ? self << 32 | other : other << 32 | self;
      }
    }
  }
  count = n;
}

uint32_t Physics::QueryMet(int walk, uint32_t grids, std::vector<uint64_t>& out, size_t& count) {
  // Only other layers' small grids; and only when there are several, or the set is made for nothing.
  uint32_t few = 0;
  size_t members = 0;
  for (uint32_t m = grids & ~(1u << walk); m; m &= m - 1) {
    const Grid& g = layers_[std::countr_zero(m)].grid;
    if (g.few && members + g.boxes.size() <= Few::kMost) {
      few |= m & -m;
      members += g.boxes.size();
    }
  }
  if (std::popcount(few) < 2) return 0;
  Layer& w = layers_[walk];
  bool same = w.metLayers == few;
  size_t k = 0;
  for (uint32_t m = few; m && same; m &= m - 1, ++k) same = w.metStamps[k] == layers_[std::countr_zero(m)].grid.stamp;
  if (!same) {
    w.metLayers = few;
    w.metStamps.clear();
    w.met.boxes.clear();
    w.met.dense.clear();
    for (uint32_t m = few; m; m &= m - 1) {
      const Grid& g = layers_[std::countr_zero(m)].grid;
      w.metStamps.push_back(g.stamp);
      w.met.boxes.insert(w.met.boxes.end(), g.boxes.begin(), g.boxes.end());
      w.met.dense.insert(w.met.dense.end(), g.dense.begin(), g.dense.end());
    }
    w.met.Build();
  }
  QueryFew<false>(w, w.met, out, count);
  return few;
}

template <bool Same>
void Physics::Query(const Layer& walk, const Grid& g, std::vector<uint64_t>& out, size_t& count) {
  if (g.few) {
    QueryFew<Same>(walk, g.axes, out, count);
    return;
  }
  // Each candidate is written and kept only if it meets: no branch to mispredict on whether
  // boxes overlap. A walker meets each member once at most: that many places and one to write
  // the last candidate into suffice. Everything the loop reads is held in locals, so stores to
  // the output cannot make it read the grid's fields again.
  const size_t most = g.boxes.size();
  const Grid::Entry* const entries = g.entries.data();
  const uint32_t* const start = g.start.data();
  const float ox = g.originX, oy = g.originY, inv = g.inv, ex = g.endX, ey = g.endY;
  const int nx = g.nx, ny = g.ny;
  const Aabb* const boxes = walk.boxes.data();
  const uint32_t* const dense = walk.dense.data();
  const size_t walkers = walk.count;
  size_t n = count;
  uint64_t* o = out.data();
  size_t room = out.size();
  for (size_t i = 0; i < walkers; ++i) {
    const Aabb b = boxes[i];
    if (b.maxX < ox || b.maxY < oy || b.minX > ex || b.minY > ey) continue;
    const uint64_t self = dense[i];
    const int x0 = CellOf(b.minX, ox, inv, nx), y0 = CellOf(b.minY, oy, inv, ny);
    const int x1 = CellOf(b.maxX, ox, inv, nx), y1 = CellOf(b.maxY, oy, inv, ny);
    if (room < n + most + 1) {
      out.resize(std::max(room * 2, n + most + 1));
      o = out.data();
      room = out.size();
    }
    auto take = [&](const Grid::Entry& e, bool once) {
      const uint64_t other = e.dense;
      o[n] = self < other ? self << 32 | other : other << 32 | self;
      n += static_cast<size_t>(once & (!Same || other > self) & Overlap(b, e.box));
    };
    if (g.once) {
      // Each member lies in one cell: the rows' runs of cells hold each candidate once.
      const int xs = std::max(0, x0 - g.reachX), ys = std::max(0, y0 - g.reachY);
      for (int y = ys; y <= y1; ++y) {
        const size_t row = static_cast<size_t>(y) * nx;
        for (uint32_t k = start[row + xs], end = start[row + x1 + 1]; k < end; ++k) take(entries[k], true);
      }
      continue;
    }
    if (x0 == x1 && y0 == y1) {
      // One cell (the common case for a small box): every pair in it is met once.
      const size_t c = static_cast<size_t>(y0) * nx + x0;
      for (uint32_t k = start[c], end = start[c + 1]; k < end; ++k) take(entries[k], true);
      continue;
    }
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        const size_t c = static_cast<size_t>(y) * nx + x;
        for (uint32_t k = start[c], end = start[c + 1]; k < end; ++k) {
          const Grid::Entry& e = entries[k];
          // A pair sharing several cells is reported in the first cell both boxes cover. Both
          // tests are made, with no branch between them (as ints, so no compiler reads a slip).
          const int fx = static_cast<int>(e.first & 0xffffu), fy = static_cast<int>(e.first >> 16);
          take(e, static_cast<bool>(static_cast<int>(std::max(x0, fx) == x) & static_cast<int>(std::max(y0, fy) == y)));
        }
      }
  }
  count = n;
}

void Physics::SortPairs(size_t count) {
  sorted_.resize(count);
  // Pairs are unique, so any sort gives the same list. Few of them among many colliders (the
  // crowd's few hundred among thousands): a comparison sort, which touches no per-collider table.
  if (count * 16 < colliders_.size()) {
    std::copy(pairs_.begin(), pairs_.begin() + static_cast<std::ptrdiff_t>(count), sorted_.begin());
    std::sort(sorted_.begin(), sorted_.end());
    return;
  }
  // Else counting sort on the lower index (linear), then insertion on the higher: the pairs of
  // one collider are few.
  bucket_.assign(colliders_.size() + 1, 0);
  for (size_t k = 0; k < count; ++k) ++bucket_[(pairs_[k] >> 32) + 1];
  for (size_t i = 1; i < bucket_.size(); ++i) bucket_[i] += bucket_[i - 1];
  for (size_t k = 0; k < count; ++k) sorted_[bucket_[pairs_[k] >> 32]++] = pairs_[k];
  for (size_t k = 1; k < sorted_.size(); ++k) {
    const uint64_t v = sorted_[k];
    size_t m = k;
    for (; m > 0 && sorted_[m - 1] > v; --m) sorted_[m] = sorted_[m - 1];
    sorted_[m] = v;
  }
}

void Physics::Step() {
  Maintain();
  if (forgotten_) {
    std::erase_if(contacts_, [&](uint64_t pr) {
      return info_[pr >> 32].forgotten || info_[pr & 0xffffffffu].forgotten;
    });
    for (uint32_t d : forgottenAt_) info_[d].forgotten = false;
    forgottenAt_.clear();
    forgotten_ = false;
  }
  Gather();

  size_t found = 0;
  uint32_t used = 0, ready = 0;
  for (int l = 0; l < kLayers; ++l)
    if (layers_[l].count) used |= 1u << l;
  // Walk the larger layer of each pair that may meet, query the grid of the smaller one.
  uint32_t grids[kLayers] = {};
  for (int a = 0; a < kLayers; ++a) {
    if (!(used >> a & 1u)) continue;
    for (int b = a; b < kLayers; ++b) {
      if (!(used >> b & 1u) || !LayersCollide(a, b)) continue;
      int walk = a, grid = b;
      if (layers_[a].count < layers_[b].count) std::swap(walk, grid);
      Layer& g = layers_[grid];
      if (!(ready >> grid & 1u)) {
        if (!g.grid.Matches(g.members(), g.indices())) {
          g.grid.Build(g.members(), g.indices());
          g.grid.stamp = ++stamps_;
        }
        ready |= 1u << grid;
      }
      grids[walk] |= 1u << grid;
    }
  }
  for (int walk = 0; walk < kLayers; ++walk) {
    if (!grids[walk]) continue;
    const uint32_t asked = QueryMet(walk, grids[walk], pairs_, found);
    for (uint32_t m = grids[walk] & ~asked; m; m &= m - 1) {
      const int grid = std::countr_zero(m);
      Grid& g = layers_[grid].grid;
      if (g.few && !g.fewReady) {
        g.axes.boxes = g.boxes;
        g.axes.dense = g.dense;
        g.axes.Build();
        g.fewReady = true;
      }
      if (grid == walk)
        Query<true>(layers_[walk], g, pairs_, found);
      else
        Query<false>(layers_[walk], g, pairs_, found);
    }
  }
  SortPairs(found);

  // Differences against the last step: a merge of the two sorted lists.
  exits_.clear();
  enters_.clear();
  // Sized by the contacts, not by each frame's changes: once the field has been as full, a frame
  // of many changes asks for no memory.
  exits_.reserve(contacts_.size());
  enters_.reserve(sorted_.size());
  size_t p = 0, q = 0;
  while (p < contacts_.size() || q < sorted_.size()) {
    if (q == sorted_.size() || (p < contacts_.size() && contacts_[p] < sorted_[q])) {
      exits_.push_back(contacts_[p++]);
    } else if (p == contacts_.size() || sorted_[q] < contacts_[p]) {
      enters_.push_back(sorted_[q++]);
    } else {
      ++p;
      ++q;
    }
  }
  std::swap(contacts_, sorted_);
  Dispatch();
}

void Physics::Send(uint32_t self, uint32_t other, bool enter) {
  BoxCollider* o = info_[other].collider;
  // By index: a callback may add components to this object. Components whose classes declare
  // no trigger call would do nothing, so only a call made can end the other side; an object
  // with none of them is not walked at all.
  if (!info_[self].hears) return;
  const auto& comps = info_[self].object->components();
  if (!Alive(other)) return;
  sending_ = other;
  for (size_t k = 0; k < comps.size(); ++k) {
    Component* c = comps[k].get();
    if (!c->receivesCallbacks_ || !c->hearsContacts_) continue;
    if (enter)
      c->OnTriggerEnter(*o);
    else
      c->OnTriggerExit(*o);
    if (!Alive(other)) return;
  }
}

void Physics::Dispatch() {
  // Exits first, then entries; each in dispatch order of the pair, the earlier side first.
  for (size_t p = 0; p < exits_.size(); ++p) {
    const uint64_t pr = exits_[p];
    const uint32_t i = static_cast<uint32_t>(pr >> 32), j = static_cast<uint32_t>(pr);
    const bool aLive = Alive(i), bLive = Alive(j);
    // A side that was destroyed gets nothing; a side still active hears the end.
    const bool aOk = aLive && info_[i].listening;
    const bool bOk = bLive && info_[j].listening;
    if (aOk && bLive) Send(i, j, false);
    if (bOk && aLive) Send(j, i, false);
  }
  for (size_t p = 0; p < enters_.size(); ++p) {
    const uint64_t pr = enters_[p];
    const uint32_t i = static_cast<uint32_t>(pr >> 32), j = static_cast<uint32_t>(pr);
    if (!Alive(i) || !Alive(j)) continue;
    Send(i, j, true);
    if (Alive(i) && Alive(j)) Send(j, i, true);
  }
}

}  // namespace eng
