#include "platform/physics.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"

namespace eng {

BoxCollider::BoxCollider() { receivesCallbacks_ = false; }

BoxCollider::~BoxCollider() {
  if (!Engine::HasCurrent()) return;
  Physics& ph = Engine::Current().physics();
  if (listIndex_ < ph.colliders_.size() && ph.colliders_[listIndex_] == this) {
    ph.colliders_[listIndex_] = nullptr;
    ph.collidersDirty_ = true;
  }
}

Rect BoxCollider::WorldBounds() const {
  const Transform& t = transform();
  Vec3 s = t.lossyScale();
  float rot = t.rotation();
  // Quarter turns only: an odd number of them swaps the box's sides.
  int quarter = static_cast<int>(std::lround(rot / 90.f)) & 3;
  Vec3 centre = t.TransformPoint(Vec3(offset.x, offset.y, 0));
  float w = std::fabs(size.x * s.x), h = std::fabs(size.y * s.y);
  if (quarter & 1) std::swap(w, h);
  return {centre.x - w * 0.5f, centre.y - h * 0.5f, w, h};
}

Physics::Physics() {
  for (auto& m : mask_) m = 0xffffffffu;
}

void Physics::SetLayerCollision(int a, int b, bool collide) {
  if (collide) {
    mask_[a] |= 1u << b;
    mask_[b] |= 1u << a;
  } else {
    mask_[a] &= ~(1u << b);
    mask_[b] &= ~(1u << a);
  }
}

namespace {
inline bool Overlap(const Aabb& a, const Aabb& b) {
  return a.minX < b.maxX && b.minX < a.maxX && a.minY < b.maxY && b.minY < a.maxY;
}
}  // namespace

void Physics::BuildGrid(Grid& g, const std::vector<uint32_t>& members, const std::vector<Item>& items) {
  // Cell size: the median of the members' smaller sides, raised so the grid stays bounded.
  float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
  std::vector<float> sides;
  sides.reserve(members.size());
  for (uint32_t m : members) {
    const Aabb& b = items[m].box;
    minX = std::min(minX, b.minX);
    minY = std::min(minY, b.minY);
    maxX = std::max(maxX, b.maxX);
    maxY = std::max(maxY, b.maxY);
    sides.push_back(std::max(1e-3f, std::min(b.maxX - b.minX, b.maxY - b.minY)));
  }
  std::nth_element(sides.begin(), sides.begin() + static_cast<long>(sides.size() / 2), sides.end());
  float cell = sides[sides.size() / 2];
  const float spanX = std::max(maxX - minX, 1e-3f), spanY = std::max(maxY - minY, 1e-3f);
  const float maxCells = 16384.f;
  if ((spanX / cell) * (spanY / cell) > maxCells) cell = std::sqrt(spanX * spanY / maxCells);
  g.cell = cell;
  g.originX = minX;
  g.originY = minY;
  g.nx = std::max(1, static_cast<int>(spanX / cell) + 1);
  g.ny = std::max(1, static_cast<int>(spanY / cell) + 1);
  const size_t cells = static_cast<size_t>(g.nx) * static_cast<size_t>(g.ny);
  g.start.assign(cells + 1, 0);
  auto range = [&](const Aabb& b, int& x0, int& y0, int& x1, int& y1) {
    x0 = std::clamp(static_cast<int>((b.minX - g.originX) / g.cell), 0, g.nx - 1);
    y0 = std::clamp(static_cast<int>((b.minY - g.originY) / g.cell), 0, g.ny - 1);
    x1 = std::clamp(static_cast<int>((b.maxX - g.originX) / g.cell), 0, g.nx - 1);
    y1 = std::clamp(static_cast<int>((b.maxY - g.originY) / g.cell), 0, g.ny - 1);
  };
  // Counting pass, then fill (compressed rows).
  for (uint32_t m : members) {
    int x0, y0, x1, y1;
    range(items[m].box, x0, y0, x1, y1);
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) ++g.start[static_cast<size_t>(y * g.nx + x) + 1];
  }
  for (size_t c = 0; c < cells; ++c) g.start[c + 1] += g.start[c];
  g.entries.resize(g.start[cells]);
  std::vector<uint32_t> fill(g.start.begin(), g.start.end() - 1);
  for (uint32_t m : members) {
    int x0, y0, x1, y1;
    range(items[m].box, x0, y0, x1, y1);
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) g.entries[fill[static_cast<size_t>(y * g.nx + x)]++] = m;
  }
}

void Physics::FindPairs(const std::vector<Item>& items, std::vector<std::pair<uint32_t, uint32_t>>& out) {
  for (auto& m : layerMembers_) m.clear();
  for (uint32_t i = 0; i < items.size(); ++i) layerMembers_[items[i].layer & 31].push_back(i);
  uint32_t used = 0;
  for (int l = 0; l < kLayers; ++l)
    if (!layerMembers_[l].empty()) used |= 1u << l;
  // Grids only for layers that something may meet.
  bool built[kLayers] = {};
  if (stamp_.size() < items.size()) stamp_.resize(items.size(), 0);

  for (int a = 0; a < kLayers; ++a) {
    if (!(used >> a & 1u)) continue;
    for (int b = a; b < kLayers; ++b) {
      if (!(used >> b & 1u) || !LayersCollide(a, b)) continue;
      // Walk the larger layer, query the grid of the smaller one.
      int walk = a, grid = b;
      if (layerMembers_[a].size() < layerMembers_[b].size()) std::swap(walk, grid);
      if (!built[grid]) {
        BuildGrid(grids_[grid], layerMembers_[grid], items);
        built[grid] = true;
      }
      const Grid& g = grids_[grid];
      for (uint32_t i : layerMembers_[walk]) {
        const Aabb& box = items[i].box;
        if (box.maxX < g.originX || box.maxY < g.originY) continue;
        ++stampGen_;
        if (stampGen_ == 0) {
          std::fill(stamp_.begin(), stamp_.end(), 0);
          stampGen_ = 1;
        }
        int x0 = std::clamp(static_cast<int>((box.minX - g.originX) / g.cell), 0, g.nx - 1);
        int y0 = std::clamp(static_cast<int>((box.minY - g.originY) / g.cell), 0, g.ny - 1);
        int x1 = std::clamp(static_cast<int>((box.maxX - g.originX) / g.cell), 0, g.nx - 1);
        int y1 = std::clamp(static_cast<int>((box.maxY - g.originY) / g.cell), 0, g.ny - 1);
        for (int y = y0; y <= y1; ++y)
          for (int x = x0; x <= x1; ++x) {
            size_t c = static_cast<size_t>(y * g.nx + x);
            for (uint32_t k = g.start[c]; k < g.start[c + 1]; ++k) {
              uint32_t j = g.entries[k];
              if (stamp_[j] == stampGen_) continue;
              stamp_[j] = stampGen_;
              if (a == b && j <= i) continue;  // same layer: each pair once
              if (Overlap(box, items[j].box)) out.emplace_back(i, j);
            }
          }
      }
    }
  }
}

void Physics::Step() {
  if (collidersDirty_) {
    std::erase(colliders_, nullptr);
    for (size_t i = 0; i < colliders_.size(); ++i) colliders_[i]->listIndex_ = i;
    collidersDirty_ = false;
  }
  // Gather the colliders active at the start of the step, ordered by (object, collider)
  // creation so that item order is dispatch order.
  auto key = [](const BoxCollider* c) { return (c->gameObject().order() << 20) | (c->order() & 0xfffff); };
  live_.clear();
  for (BoxCollider* c : colliders_) {
    if (!c || c->IsDestroyRequested() || !c->enabled || !c->gameObject().activeInHierarchy()) continue;
    live_.push_back(c);
  }
  if (!std::is_sorted(live_.begin(), live_.end(), [&](auto* a, auto* b) { return key(a) < key(b); }))
    std::sort(live_.begin(), live_.end(), [&](auto* a, auto* b) { return key(a) < key(b); });
  items_.clear();
  for (uint32_t i = 0; i < live_.size(); ++i) {
    Rect r = live_[i]->WorldBounds();
    items_.push_back({{r.x, r.y, r.x + r.w, r.y + r.h}, live_[i]->gameObject().layer, i});
  }
  pairs_.clear();
  FindPairs(items_, pairs_);

  // Sort the pairs by (lower item, higher item) with a counting sort on the lower one: linear,
  // and the buckets are small.
  for (auto& pr : pairs_)
    if (pr.first > pr.second) std::swap(pr.first, pr.second);
  bucketStart_.assign(live_.size() + 1, 0);
  for (auto& pr : pairs_) ++bucketStart_[pr.first + 1];
  for (size_t i = 0; i < live_.size(); ++i) bucketStart_[i + 1] += bucketStart_[i];
  sorted_.resize(pairs_.size());
  {
    std::vector<uint32_t> fill(bucketStart_.begin(), bucketStart_.end() - 1);
    for (auto& pr : pairs_) sorted_[fill[pr.first]++] = pr;
  }
  for (size_t b = 0; b < live_.size(); ++b) {
    auto first = sorted_.begin() + bucketStart_[b], last = sorted_.begin() + bucketStart_[b + 1];
    if (last - first > 1) std::sort(first, last);
  }

  std::vector<Contact> now;
  now.reserve(sorted_.size());
  for (auto [i, j] : sorted_) {
    BoxCollider* a = live_[i];
    BoxCollider* b = live_[j];
    now.push_back({Ref<BoxCollider>(a), Ref<BoxCollider>(b), key(a), key(b)});
  }

  // Differences against the previous step: exits first, then entries.
  std::vector<Contact> exits, enters;
  size_t p = 0, q = 0;
  while (p < contacts_.size() || q < now.size()) {
    if (q == now.size() || (p < contacts_.size() && contacts_[p] < now[q])) {
      exits.push_back(contacts_[p++]);
    } else if (p == contacts_.size() || now[q] < contacts_[p]) {
      enters.push_back(now[q++]);
    } else {
      ++p;
      ++q;
    }
  }
  contacts_ = std::move(now);

  auto send = [](BoxCollider* self, BoxCollider* other, bool enter) {
    // By index: a callback may add components to this object.
    const auto& comps = self->gameObject().components();
    Ref<BoxCollider> otherRef(other);
    for (size_t k = 0; k < comps.size(); ++k) {
      if (!otherRef) return;
      Component* c = comps[k].get();
      if (enter)
        c->OnTriggerEnter(*other);
      else
        c->OnTriggerExit(*other);
    }
  };
  auto usable = [](const Ref<BoxCollider>& r) { return r && !r->gameObject().IsDestroyRequested(); };
  for (auto& c : exits) {
    BoxCollider* a = c.a.get();
    BoxCollider* b = c.b.get();
    // A side that was destroyed gets nothing; a side still active hears the end.
    bool aOk = usable(c.a) && a->gameObject().activeInHierarchy();
    bool bOk = usable(c.b) && b->gameObject().activeInHierarchy();
    if (aOk && b) send(a, b, false);
    if (bOk && a) send(b, a, false);
  }
  for (auto& c : enters) {
    if (!c.a || !c.b) continue;
    send(c.a.get(), c.b.get(), true);
    if (c.a && c.b) send(c.b.get(), c.a.get(), true);
  }
}

}  // namespace eng
