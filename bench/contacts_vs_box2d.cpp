// The contact step against Box2D on one scene: N bullets (0.2 x 0.5, up at 18 u/s), 300 cubes
// (1 x 1, down at 2.4 u/s) and the 13 walls of the play field, with the game's layer rules, one
// step per 1/60 s. Every contender finds the overlapping pairs and the pairs that began and
// ended since the step before:
//   project  - Physics::Step through the engine (callbacks dispatched to the objects);
//   tree     - b2DynamicTree: one tree of cubes (moved with MoveProxy), one of walls; every
//              mover queries the trees it may meet, the pairs are sorted and merged against
//              the last step's to get begin and end;
//   world    - b2World::Step with sensor fixtures and a contact listener;
//   peer     - the project's step built from another source tree (`--peer BINARY`, a build of
//              this file against that tree's engine), run as a child process; --peer may be
//              given more than once (for instance the code before some work and main of today).
// Two views: the game's 10 x 20, and one grown with N so that there are 5 bullets per unit².
// Repetitions are interleaved (every contender once per repetition, in a rotating order); a
// repetition's figure is the median step's CPU time, and the table gives the median of those
// (the world, far behind, runs in the first repetition only).
//
// Usage: contacts_vs_box2d [--reps R] [--no-world] [--peer BINARY ...] [--n N ...]
//        contacts_vs_box2d --child VIEW N STEPS   (the project only; prints µs per step)
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <time.h>
#include <vector>

#include "platform/engine.h"
#include "scenes/layers.h"

#ifdef CONTACTS_WITH_BOX2D
#include <box2d/box2d.h>
#endif

namespace {

namespace layers = game::layers;

// A peer may be an older tree, whose layer and collider size were plain fields.
template <class G> void PutLayer(G& g, int l) {
  if constexpr (requires { g.SetLayer(l); })
    g.SetLayer(l);
  else
    g.layer = l;
}
template <class C> void PutSize(C& c, eng::Vec2 s) {
  if constexpr (requires { c.SetSize(s); })
    c.SetSize(s);
  else
    c.size = s;
}
constexpr float kDt = 1.f / 60.f;
constexpr int kCubes = 300;
constexpr int kWarmup = 3;

// The thread's own CPU time: on a shared machine, time spent waiting for a core is not counted.
double CpuMicros() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e6 + static_cast<double>(ts.tv_nsec) * 1e-3;
}

// A small fixed generator, so every build and contender places the same scene.
struct Rng {
  uint64_t s;
  explicit Rng(uint64_t seed) : s(seed * 0x9E3779B97F4A7C15ull + 1) {}
  float Next() {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return static_cast<float>(s >> 40) / static_cast<float>(1u << 24);
  }
};

struct Box {
  float x, y, w, h;
  int layer;
  float vy;  // units per step; 0 for walls
};

struct Scene {
  float viewW, viewH;
  std::vector<Box> movers;  // bullets then cubes, interleaved as the game makes them
  std::vector<Box> walls;
};

Scene MakeScene(bool grown, int n) {
  Scene s;
  if (grown) {
    // 5 bullets per unit², keeping the 1 : 2 proportions of the view.
    const float area = static_cast<float>(n) / 5.f;
    s.viewW = std::sqrt(area / 2.f);
    s.viewH = 2.f * s.viewW;
  } else {
    s.viewW = 10;
    s.viewH = 20;
  }
  Rng rng(7 + static_cast<uint64_t>(n) + (grown ? 1000003u : 0u));
  const float W = s.viewW, H = s.viewH;
  // Cubes spread among the bullets in creation order, as waves and volleys mix in play.
  const int every = std::max(1, n / kCubes);
  int cubes = 0;
  for (int i = 0; i < n; ++i) {
    s.movers.push_back({(rng.Next() - 0.5f) * W, (rng.Next() - 0.5f) * H, 0.2f, 0.5f, layers::Bullet, 18.f * kDt});
    if (i % every == every - 1 && cubes < kCubes) {
      s.movers.push_back({(rng.Next() - 0.5f) * W, (rng.Next() - 0.5f) * H, 1.f, 1.f, layers::Cube, -2.4f * kDt});
      ++cubes;
    }
  }
  for (; cubes < kCubes; ++cubes)
    s.movers.push_back({(rng.Next() - 0.5f) * W, (rng.Next() - 0.5f) * H, 1.f, 1.f, layers::Cube, -2.4f * kDt});
  // Kill walls just outside the view, one for cubes below it, bounce and boss walls on its edges.
  const float t = 1.f, b = 0.3f;
  for (float side : {-1.f, 1.f}) {
    s.walls.push_back({side * (W / 2 + 2), 0, t, H + 8, layers::Wall, 0});
    s.walls.push_back({0, side * (H / 2 + 2), W + 8, t, layers::Wall, 0});
    s.walls.push_back({side * (W / 2 + b / 2), 0, b, H, layers::Wall, 0});
    s.walls.push_back({0, side * (H / 2 + b / 2), W, b, layers::Wall, 0});
    s.walls.push_back({side * (W / 2 - 1), 0, b, H, layers::BossWall, 0});
    s.walls.push_back({0, side * (H / 2 - 1), W, b, layers::BossWall, 0});
  }
  s.walls.push_back({0, -H / 2 - 1.5f, W + 8, t, layers::Wall, 0});
  return s;
}

// Movers leave one edge and come back at the other, so N stays as it is.
inline bool Advance(Box& m, float H) {
  m.y += m.vy;
  const float lim = H / 2 + 1.5f;
  if (m.y > lim) {
    m.y -= 2 * lim;
    return true;
  }
  if (m.y < -lim) {
    m.y += 2 * lim;
    return true;
  }
  return false;
}

int StepsFor(int n) { return std::clamp(400000 / n, 10, 200); }

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : 0.5 * (v[v.size() / 2 - 1] + v[v.size() / 2]);
}

struct Result {
  double usPerStep = 0;
  size_t pairs = 0;        // overlapping pairs after the last step
  double changes = 0;      // begins plus ends per step
};

// ---- the project ----

struct Counter : eng::Component {
  size_t* n;
  explicit Counter(size_t* c) : n(c) {}
  void OnTriggerEnter(eng::BoxCollider&) override { ++*n; }
  void OnTriggerExit(eng::BoxCollider&) override { ++*n; }
};

Result RunProject(const Scene& s, int steps) {
  eng::Engine e;
  layers::Configure(e.physics());
  size_t changes = 0;
  std::vector<eng::Transform*> ts;
  ts.reserve(s.movers.size());
  for (const Box& m : s.movers) {
    auto& g = e.CreateObject(m.layer == layers::Bullet ? "Bullet" : "Cube");
    PutLayer(g, m.layer);
    g.transform().localPosition = {m.x, m.y, 0};
    PutSize(g.AddComponent<eng::BoxCollider>(), {m.w, m.h});
    // The cube side hears every begin and end, as the game's cubes do.
    if (m.layer == layers::Cube) g.AddComponent<Counter>(&changes);
    ts.push_back(&g.transform());
  }
  auto& borders = e.CreateObject("Borders");
  for (const Box& w : s.walls) {
    auto& g = e.CreateObject("Wall", &borders.transform());
    PutLayer(g, w.layer);
    g.transform().localPosition = {w.x, w.y, 0};
    g.transform().localScale = {w.w, w.h, 1};
    g.AddComponent<eng::BoxCollider>();
  }
  std::vector<Box> movers = s.movers;
  auto move = [&] {
    for (size_t i = 0; i < movers.size(); ++i) {
      Advance(movers[i], s.viewH);
      ts[i]->localPosition.y = movers[i].y;
    }
  };
  eng::Physics& ph = e.physics();
  for (int i = 0; i < kWarmup; ++i) {
    move();
    ph.Step();
  }
  changes = 0;
  std::vector<double> times;
  for (int i = 0; i < steps; ++i) {
    move();
    const double t0 = CpuMicros();
    ph.Step();
    times.push_back(CpuMicros() - t0);
  }
  Result r;
  r.usPerStep = Median(times);
  r.pairs = ph.ContactCount();
  r.changes = static_cast<double>(changes) / steps;
  return r;
}

#ifdef CONTACTS_WITH_BOX2D

bool Meet(int a, int b) {
  // The game's rules for the layers in this scene.
  auto is = [&](int x, int y) { return (a == x && b == y) || (a == y && b == x); };
  return is(layers::Bullet, layers::Cube) || is(layers::Bullet, layers::Wall) || is(layers::Cube, layers::Wall) ||
         is(layers::Cube, layers::BossWall);
}

b2AABB Aabb(const Box& m) {
  b2AABB a;
  a.lowerBound.Set(m.x - m.w / 2, m.y - m.h / 2);
  a.upperBound.Set(m.x + m.w / 2, m.y + m.h / 2);
  return a;
}

inline bool Overlap(const b2AABB& a, const b2AABB& b) {
  return a.lowerBound.x < b.upperBound.x && b.lowerBound.x < a.upperBound.x && a.lowerBound.y < b.upperBound.y &&
         b.lowerBound.y < a.upperBound.y;
}

// ---- b2DynamicTree ----

Result RunTree(const Scene& s, int steps) {
  // Index i < movers.size() is a mover, the rest are walls: creation order, as in the engine.
  b2DynamicTree cubes, walls;
  std::vector<Box> movers = s.movers;
  std::vector<int> proxy(movers.size(), -1);
  std::vector<b2AABB> boxes(movers.size() + s.walls.size());
  const uint32_t wallBase = static_cast<uint32_t>(movers.size());
  for (size_t i = 0; i < movers.size(); ++i) {
    boxes[i] = Aabb(movers[i]);
    if (movers[i].layer == layers::Cube)
      proxy[i] = cubes.CreateProxy(boxes[i], reinterpret_cast<void*>(static_cast<uintptr_t>(i)));
  }
  for (size_t w = 0; w < s.walls.size(); ++w) {
    boxes[wallBase + w] = Aabb(s.walls[w]);
    walls.CreateProxy(boxes[wallBase + w], reinterpret_cast<void*>(static_cast<uintptr_t>(wallBase + w)));
  }
  std::vector<uint64_t> now, last;
  size_t changes = 0;

  struct Query {
    const b2DynamicTree* tree;
    const std::vector<b2AABB>* boxes;
    const Scene* scene;
    const std::vector<Box>* movers;
    uint32_t self, wallBase;
    std::vector<uint64_t>* out;
    bool QueryCallback(int32 id) {
      uint32_t other = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(tree->GetUserData(id)));
      int la = (*movers)[self].layer;
      int lb = other >= wallBase ? scene->walls[other - wallBase].layer : (*movers)[other].layer;
      if (!Meet(la, lb) || !Overlap((*boxes)[self], (*boxes)[other])) return true;
      uint32_t lo = std::min(self, other), hi = std::max(self, other);
      out->push_back(static_cast<uint64_t>(lo) << 32 | hi);
      return true;
    }
  };

  auto step = [&] {
    for (size_t i = 0; i < movers.size(); ++i) {
      b2AABB nb = Aabb(movers[i]);
      if (proxy[i] >= 0) {
        b2Vec2 d = nb.lowerBound - boxes[i].lowerBound;
        cubes.MoveProxy(proxy[i], nb, d);
      }
      boxes[i] = nb;
    }
    now.clear();
    Query q{nullptr, &boxes, &s, &movers, 0, wallBase, &now};
    for (size_t i = 0; i < movers.size(); ++i) {
      q.self = static_cast<uint32_t>(i);
      if (movers[i].layer == layers::Bullet) {
        q.tree = &cubes;
        cubes.Query(&q, boxes[i]);
      }
      q.tree = &walls;
      walls.Query(&q, boxes[i]);
    }
    std::sort(now.begin(), now.end());
    // Begin and end: a merge of this step's pairs with the last step's.
    size_t p = 0, k = 0;
    while (p < last.size() || k < now.size()) {
      if (k == now.size() || (p < last.size() && last[p] < now[k])) {
        ++changes;
        ++p;
      } else if (p == last.size() || now[k] < last[p]) {
        ++changes;
        ++k;
      } else {
        ++p;
        ++k;
      }
    }
    std::swap(now, last);
  };
  auto move = [&] {
    for (Box& m : movers) Advance(m, s.viewH);
  };
  for (int i = 0; i < kWarmup; ++i) {
    move();
    step();
  }
  changes = 0;
  std::vector<double> times;
  for (int i = 0; i < steps; ++i) {
    move();
    const double t0 = CpuMicros();
    step();
    times.push_back(CpuMicros() - t0);
  }
  Result r;
  r.usPerStep = Median(times);
  r.pairs = last.size();
  r.changes = static_cast<double>(changes) / steps;
  return r;
}

// ---- b2World with sensors ----

uint16 Category(int layer) { return static_cast<uint16>(1u << (layer - layers::Bullet)); }
uint16 MaskOf(int layer) {
  uint16 m = 0;
  for (int other : {layers::Bullet, layers::Cube, layers::Wall, layers::BossWall})
    if (Meet(layer, other)) m |= Category(other);
  return m;
}

struct Listener : b2ContactListener {
  size_t changes = 0;
  void BeginContact(b2Contact*) override { ++changes; }
  void EndContact(b2Contact*) override { ++changes; }
};

Result RunWorld(const Scene& s, int steps) {
  b2World world(b2Vec2(0, 0));
  Listener listener;
  world.SetContactListener(&listener);
  std::vector<b2Body*> bodies;
  bodies.reserve(s.movers.size());
  for (const Box& m : s.movers) {
    b2BodyDef def;
    // Contacts need a dynamic body on one side; walls are static, so the movers are dynamic.
    def.type = b2_dynamicBody;
    def.position.Set(m.x, m.y);
    def.linearVelocity.Set(0, m.vy / kDt);
    def.gravityScale = 0;
    def.fixedRotation = true;
    def.allowSleep = false;
    b2Body* body = world.CreateBody(&def);
    b2PolygonShape shape;
    shape.SetAsBox(m.w / 2, m.h / 2);
    b2FixtureDef fd;
    fd.shape = &shape;
    fd.isSensor = true;
    fd.density = 1;
    fd.filter.categoryBits = Category(m.layer);
    fd.filter.maskBits = MaskOf(m.layer);
    body->CreateFixture(&fd);
    bodies.push_back(body);
  }
  b2BodyDef wd;
  b2Body* border = world.CreateBody(&wd);
  for (const Box& w : s.walls) {
    b2PolygonShape shape;
    shape.SetAsBox(w.w / 2, w.h / 2, b2Vec2(w.x, w.y), 0);
    b2FixtureDef fd;
    fd.shape = &shape;
    fd.isSensor = true;
    fd.filter.categoryBits = Category(w.layer);
    fd.filter.maskBits = MaskOf(w.layer);
    border->CreateFixture(&fd);
  }
  std::vector<Box> movers = s.movers;
  auto move = [&] {
    // The world moves the bodies itself; only those that wrap are put back by hand.
    for (size_t i = 0; i < movers.size(); ++i)
      if (Advance(movers[i], s.viewH)) bodies[i]->SetTransform(b2Vec2(movers[i].x, movers[i].y), 0);
  };
  // One warm-up step: the first step builds every contact, and at the largest N one step
  // of the world takes tens of seconds.
  move();
  world.Step(kDt, 8, 3);
  listener.changes = 0;
  std::vector<double> times;
  for (int i = 0; i < steps; ++i) {
    move();
    const double t0 = CpuMicros();
    world.Step(kDt, 8, 3);
    times.push_back(CpuMicros() - t0);
  }
  Result r;
  r.usPerStep = Median(times);
  for (b2Contact* c = world.GetContactList(); c; c = c->GetNext())
    if (c->IsTouching()) ++r.pairs;
  r.changes = static_cast<double>(listener.changes) / steps;
  return r;
}

#endif  // CONTACTS_WITH_BOX2D

double RunPeer(const std::string& binary, bool grown, int n, int steps) {
  std::string cmd = "'" + binary + "' --child " + (grown ? "grown" : "game") + " " + std::to_string(n) + " " +
                    std::to_string(steps);
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return 0;
  double us = 0;
  if (std::fscanf(p, "%lf", &us) != 1) us = 0;
  pclose(p);
  return us;
}

}  // namespace

int main(int argc, char** argv) {
  int reps = 5;
  bool withWorld = true;
  std::vector<std::string> peers;
  std::vector<int> ns;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--child" && i + 3 < argc) {
      bool grown = std::strcmp(argv[i + 1], "grown") == 0;
      int n = std::atoi(argv[i + 2]), steps = std::atoi(argv[i + 3]);
      if (n <= 0 || steps <= 0) return 2;
      std::printf("%.3f\n", RunProject(MakeScene(grown, n), steps).usPerStep);
      return 0;
    } else if (a == "--reps" && i + 1 < argc) {
      reps = std::max(1, std::atoi(argv[++i]));
    } else if (a == "--no-world") {
      withWorld = false;
    } else if (a == "--peer" && i + 1 < argc) {
      peers.push_back(argv[++i]);
    } else if (a == "--n" && i + 1 < argc) {
      ns.push_back(std::max(1, std::atoi(argv[++i])));
    } else {
      std::fprintf(stderr,
                   "usage: %s [--reps R] [--no-world] [--peer BINARY ...] [--n N ...]\n"
                   "       %s --child game|grown N STEPS\n",
                   argv[0], argv[0]);
      return 2;
    }
  }
  if (ns.empty()) ns = {1000, 4000, 16000, 64000};
#ifndef CONTACTS_WITH_BOX2D
  std::printf("Box2D was not found when this was built: only the project's step is measured.\n");
  withWorld = false;
#endif

  struct Row {
    bool grown;
    int n;
    std::vector<double> project, tree, world;
    std::vector<std::vector<double>> peer;
    Result lastProject, lastTree, lastWorld;
  };
  std::vector<Row> rows;
  for (bool grown : {false, true})
    for (int n : ns) rows.push_back({grown, n, {}, {}, {}, std::vector<std::vector<double>>(peers.size()), {}, {}, {}});

  for (int r = 0; r < reps; ++r) {
    for (Row& row : rows) {
      const Scene s = MakeScene(row.grown, row.n);
      const int steps = StepsFor(row.n);
      // Rotate who goes first, so no contender always runs on a cold or a warm machine.
      const int contenders = 3 + static_cast<int>(peers.size());
      for (int k = 0; k < contenders; ++k) {
        const int who = (k + r) % contenders;
        switch (std::min(who, 3)) {
          case 0:
            row.lastProject = RunProject(s, steps);
            row.project.push_back(row.lastProject.usPerStep);
            break;
#ifdef CONTACTS_WITH_BOX2D
          case 1:
            row.lastTree = RunTree(s, steps);
            row.tree.push_back(row.lastTree.usPerStep);
            break;
          case 2:
            // The world is slower by one to three orders of magnitude: one repetition tells.
            if (withWorld && r == 0) {
              row.lastWorld = RunWorld(s, std::max(1, steps / 10));
              row.world.push_back(row.lastWorld.usPerStep);
            }
            break;
#endif
          case 3:
            row.peer[who - 3].push_back(RunPeer(peers[who - 3], row.grown, row.n, steps));
            break;
          default:
            break;
        }
      }
    }
    std::fprintf(stderr, "repetition %d of %d done\n", r + 1, reps);
  }

  std::printf("Contact step, µs of CPU time per step (median) over %d interleaved repetitions\n\n", reps);
  std::printf("| view | N | pairs | begin+end/step | project µs | tree µs | project/tree |");
  if (withWorld) std::printf(" world µs | world/project |");
  auto label = [&](size_t k) { return peers.size() > 1 ? "peer " + std::to_string(k + 1) : std::string("peer"); };
  for (size_t k = 0; k < peers.size(); ++k)
    std::printf(" %s µs | %s/tree | project/%s |", label(k).c_str(), label(k).c_str(), label(k).c_str());
  std::printf("\n|---|---:|---:|---:|---:|---:|---:|");
  if (withWorld) std::printf("---:|---:|");
  for (size_t k = 0; k < peers.size(); ++k) std::printf("---:|---:|---:|");
  std::printf("\n");
  for (const Row& row : rows) {
    const double p = Median(row.project), t = Median(row.tree), w = Median(row.world);
    std::printf("| %s | %d | %zu | %.0f | %.1f | %.1f | %.2f |", row.grown ? "grown" : "10x20", row.n,
                row.lastProject.pairs, row.lastProject.changes, p, t, t > 0 ? p / t : 0.0);
    if (withWorld) std::printf(" %.0f | %.0f |", w, p > 0 ? w / p : 0.0);
    for (const auto& samples : row.peer) {
      const double q = Median(samples);
      std::printf(" %.1f | %.2f | %.2f |", q, t > 0 ? q / t : 0.0, q > 0 ? p / q : 0.0);
    }
    std::printf("\n");
#ifdef CONTACTS_WITH_BOX2D
    if (row.lastTree.pairs != row.lastProject.pairs)
      std::fprintf(stderr, "note: %s N=%d: project found %zu pairs, the tree %zu\n", row.grown ? "grown" : "10x20",
                   row.n, row.lastProject.pairs, row.lastTree.pairs);
#endif
  }
  for (size_t k = 0; k < peers.size(); ++k) std::printf("\n%s: %s", label(k).c_str(), peers[k].c_str());
  if (!peers.empty()) std::printf("\n");
  return 0;
}
