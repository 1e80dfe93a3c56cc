// Trigger contacts: both sides, order, inactive objects, layers, transforms.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>

#include "platform/headless/headless.h"
#include "platform/engine.h"
#include "platform/render.h"

using namespace eng;

namespace {
struct Rec : Component {
  std::vector<std::string>* log;
  explicit Rec(std::vector<std::string>* l) : log(l) {}
  void OnTriggerEnter(BoxCollider& o) override { log->push_back(gameObject().name + "+" + o.gameObject().name); }
  void OnTriggerExit(BoxCollider& o) override { log->push_back(gameObject().name + "-" + o.gameObject().name); }
};

struct Deactivator : Component {
  void OnTriggerEnter(BoxCollider&) override { gameObject().SetActive(false); }
};

GameObject& Box(Engine& e, const std::string& name, Vec2 at, std::vector<std::string>* log, int layer = 0) {
  auto& g = e.CreateObject(name);
  g.SetLayer(layer);
  g.transform().localPosition = at;
  g.AddComponent<BoxCollider>();
  g.AddComponent<Rec>(log);
  return g;
}
}  // namespace

TEST(Contacts, EntryAndExitReachBothSidesOnceInCreationOrder) {
  Engine e;
  Headless h(e);
  std::vector<std::string> log;
  auto& a = Box(e, "a", {0, 0}, &log);
  Box(e, "b", {0.5f, 0}, &log);
  Box(e, "c", {-0.5f, 0}, &log);
  h.Step();
  EXPECT_EQ(log, (std::vector<std::string>{"a+b", "b+a", "a+c", "c+a"}));
  log.clear();
  h.Step();
  EXPECT_TRUE(log.empty());
  a.transform().localPosition = {10, 0, 0};
  h.Step();
  EXPECT_EQ(log, (std::vector<std::string>{"a-b", "b-a", "a-c", "c-a"}));
}

TEST(Contacts, InactiveObjectsTakeNoneAndDeactivatingEndsTheContactForTheOtherSide) {
  Engine e;
  Headless h(e);
  std::vector<std::string> log;
  auto& a = Box(e, "a", {0, 0}, &log);
  auto& b = Box(e, "b", {0.2f, 0}, &log);
  b.SetActive(false);
  h.Step();
  EXPECT_TRUE(log.empty());
  b.SetActive(true);
  h.Step();
  EXPECT_EQ(log, (std::vector<std::string>{"a+b", "b+a"}));
  log.clear();
  a.SetActive(false);
  h.Step();
  EXPECT_EQ(log, (std::vector<std::string>{"b-a"}));
}

TEST(Contacts, EveryPairFoundIsDispatchedEvenAfterACallbackDeactivatedOneSide) {
  Engine e;
  Headless h(e);
  std::vector<std::string> log;
  auto& bullet = Box(e, "bullet", {0, 0}, &log);
  bullet.AddComponent<Deactivator>();
  Box(e, "cube1", {0.6f, 0}, &log);
  Box(e, "cube2", {-0.6f, 0}, &log);
  h.Step();
  EXPECT_EQ(log, (std::vector<std::string>{"bullet+cube1", "cube1+bullet", "bullet+cube2", "cube2+bullet"}));
  EXPECT_FALSE(bullet.activeSelf());
}

TEST(Contacts, LayersThatMayNotMeetAreSkippedAndDestroyedObjectsGetNoCalls) {
  Engine e;
  Headless h(e);
  e.physics().SetLayerCollision(3, 3, false);
  std::vector<std::string> log;
  Box(e, "b1", {0, 0}, &log, 3);
  Box(e, "b2", {0.1f, 0}, &log, 3);
  auto& wall = Box(e, "wall", {0, 0.2f}, &log, 4);
  h.Step();
  EXPECT_EQ(log, (std::vector<std::string>{"b1+wall", "wall+b1", "b2+wall", "wall+b2"}));
  log.clear();
  e.Destroy(wall);
  h.Step();
  EXPECT_TRUE(log.empty());
}

// The step keeps its own copy of each collider's size, offset and enabled flag and of its
// object's layer: a change made after the first step must reach the next one.
TEST(Contacts, ChangesToAColliderOrItsLayerAfterTheFirstStepReachTheNext) {
  struct Change {
    const char* name;
    float x;  // b's place: 1.5 is apart from a, 0.5 meets it
    std::function<void(GameObject&, BoxCollider&)> apply;
    std::vector<std::string> then;
  };
  const std::vector<std::string> meet = {"a+b", "b+a"}, part = {"a-b", "b-a"};
  const std::vector<Change> changes = {
      {"size", 1.5f, [](GameObject&, BoxCollider& c) { c.SetSize({4, 4}); }, meet},
      {"offset", 0.5f, [](GameObject&, BoxCollider& c) { c.SetOffset({5, 0}); }, part},
      {"disabled", 0.5f, [](GameObject&, BoxCollider& c) { c.SetEnabled(false); }, part},
      {"layer", 0.5f, [](GameObject& g, BoxCollider&) { g.SetLayer(2); }, part},
  };
  for (const Change& ch : changes) {
    SCOPED_TRACE(ch.name);
    Engine e;
    Headless h(e);
    e.physics().SetLayerCollision(0, 2, false);
    std::vector<std::string> log;
    Box(e, "a", {0, 0}, &log);
    auto& b = Box(e, "b", {ch.x, 0}, &log);
    h.Step();
    log.clear();
    ch.apply(b, *b.GetComponent<BoxCollider>());
    h.Step();
    EXPECT_EQ(log, ch.then);
  }
}

TEST(Contacts, ALayerOutsideTheRangeIsRefusedAndLeavesTheMaskAlone) {
  Engine e;
  const int bad[][2] = {{32, 0}, {0, 32}, {-1, 0}, {0, 1000}};
  for (auto [a, b] : bad) {
    SCOPED_TRACE(std::to_string(a) + ", " + std::to_string(b));
    const uint64_t before = e.log().total();
    e.physics().SetLayerCollision(a, b, false);
    EXPECT_FALSE(e.physics().LayersCollide(a, b));
#ifdef NDEBUG
    EXPECT_EQ(e.log().total(), before);
#else
    ASSERT_EQ(e.log().total(), before + 2);
    EXPECT_NE(e.log().lines().back().find("layers are 0..31"), std::string::npos) << e.log().lines().back();
#endif
  }
  for (int l = 0; l < Physics::kLayers; ++l) EXPECT_TRUE(e.physics().LayersCollide(l, 0) && e.physics().LayersCollide(0, l));
}

TEST(Contacts, AForgottenObjectsContactsEndSilentlyAndItMeetsTheSameBoxAnew) {
  // What a reused object gets: put away (inactive, forgotten) and brought back in one frame.
  Engine e;
  Headless h(e);
  std::vector<std::string> log;
  auto& cube = Box(e, "cube", {0, 0}, &log);
  auto& shot = Box(e, "shot", {0.5f, 0}, &log);
  h.Step();
  log.clear();
  for (Vec3 back : {Vec3{0.2f, 0, 0}, Vec3{10, 0, 0}}) {
    shot.SetActive(false);
    e.physics().Forget(shot);
    shot.transform().localPosition = back;
    shot.SetActive(true);
    h.Step();
    if (back.x < 1)
      EXPECT_EQ(log, (std::vector<std::string>{"cube+shot", "shot+cube"}));
    else
      EXPECT_TRUE(log.empty());  // the old contact ended without an exit
    log.clear();
  }
  // The same while the step re-sorts its records (a collider added to the older object).
  shot.transform().localPosition = {0.2f, 0, 0};
  h.Step();
  log.clear();
  shot.SetActive(false);
  e.physics().Forget(shot);
  shot.SetActive(true);
  cube.AddComponent<BoxCollider>();
  h.Step();
  EXPECT_EQ(log, (std::vector<std::string>{"cube+cube", "cube+cube",  // its two colliders meet
                                           "cube+shot", "shot+cube", "cube+shot", "shot+cube"}));
}

// A body's box comes from the place its owner keeps, with the sides its transform's scale and
// turn give; changes to the collider reach it, and an offset takes the body away.
TEST(Contacts, ABodyMeetsWhereItsOwnerPlacesIt) {
  struct Change {
    const char* name;
    Vec3 at;     // b's transform when tracked (a is a unit box at the origin)
    float turn;  // b's, in degrees
    std::function<void(Physics&, uint32_t, BoxCollider&)> apply;
    std::vector<std::string> then;
    bool long_ = false;  // b is 4 x 0.2 rather than a unit box
  };
  const std::vector<std::string> meet = {"a+b", "b+a"}, part = {"a-b", "b-a"};
  const std::vector<Change> changes = {
      // Moved by its place only: the transform still says apart.
      {"placed", {3, 0, 0}, 0, [](Physics& ph, uint32_t body, BoxCollider&) { ph.places()[body] = {0.5f, 0}; }, meet},
      {"placed away", {0.5f, 0, 0}, 0, [](Physics& ph, uint32_t body, BoxCollider&) { ph.places()[body] = {3, 0}; }, part},
      // 4 x 0.2 turned a quarter stands 4 tall: placed 1.8 above a, it reaches down into it.
      {"turned", {3, 1.8f, 0}, 90, [](Physics& ph, uint32_t body, BoxCollider&) { ph.places()[body] = {0, 1.8f}; }, meet, true},
      // Turned by its owner, the transform left as it was: a quarter stands it up, a half lays
      // it down again (and the sides are not swapped twice by the same turn).
      {"owner turns a quarter", {3, 1.8f, 0}, 0,
       [](Physics& ph, uint32_t body, BoxCollider&) {
         ph.places()[body] = {0, 1.8f};
         ph.Turn(body, 0, -90);
       },
       meet, true},
      {"owner turns a half", {3, 1.8f, 0}, 90,
       [](Physics& ph, uint32_t body, BoxCollider&) {
         ph.places()[body] = {0, 1.8f};
         ph.Turn(body, 90, 180);
         ph.Turn(body, 180, -180);
       },
       {}, true},
      {"resized", {1.5f, 0, 0}, 0, [](Physics&, uint32_t, BoxCollider& c) { c.SetSize({4, 4}); }, meet},
      {"offset", {0.5f, 0, 0}, 0, [](Physics&, uint32_t, BoxCollider& c) { c.SetOffset({5, 0}); }, part},
  };
  for (const Change& ch : changes) {
    SCOPED_TRACE(ch.name);
    Engine e;
    Headless h(e);
    std::vector<std::string> log;
    Box(e, "a", {0, 0}, &log);
    auto& b = Box(e, "b", ch.at.xy(), &log);
    b.transform().localRotation = ch.turn;
    auto& col = *b.GetComponent<BoxCollider>();
    if (ch.long_) col.SetSize({4, 0.2f});
    h.Step();
    log.clear();
    const uint32_t body = e.physics().Track(col);
    ASSERT_NE(body, Physics::kNoBody);
    ch.apply(e.physics(), body, col);
    h.Step();
    EXPECT_EQ(log, ch.then);
  }
  // A collider off the root gets none.
  Engine e;
  auto& parent = e.CreateObject("parent");
  auto& child = e.CreateObject("child", &parent.transform());
  EXPECT_EQ(e.physics().Track(child.AddComponent<BoxCollider>()), Physics::kNoBody);
}

TEST(Contacts, CollidersFollowParentScaleAndQuarterTurns) {
  Engine e;
  Headless h(e);
  std::vector<std::string> log;
  auto& parent = e.CreateObject("parent");
  parent.transform().localPosition = {5, 0, 0};
  auto& wall = e.CreateObject("wall", &parent.transform());
  wall.transform().localRotation = 90;
  auto& col = wall.AddComponent<BoxCollider>();
  col.SetSize({10, 0.5f});  // turned: 0.5 wide, 10 tall
  wall.AddComponent<Rec>(&log);
  Rect r = col.WorldBounds();
  EXPECT_NEAR(r.w, 0.5f, 1e-5f);
  EXPECT_NEAR(r.h, 10.f, 1e-5f);
  Box(e, "probe", {5, 4}, &log);
  Box(e, "far", {0, 4}, &log);
  h.Step();
  EXPECT_EQ(log, (std::vector<std::string>{"wall+probe", "probe+wall"}));
}

// A collider's box as contacts see it is its WorldBounds, for objects at the root too (turned,
// offset, mirrored): probes just inside each edge touch it, probes just outside do not.
TEST(Contacts, ProbesAtTheEdgesOfWorldBoundsMeetOnlyInside) {
  struct Case {
    float rotation;
    Vec2 offset;
    Vec3 scale;
  };
  const Case cases[] = {
      {0, {0, 0}, {1, 1, 1}},   {0, {1.5f, -0.5f}, {2, 1, 1}}, {90, {0, 0}, {1, 1, 1}},
      {45, {0, 0}, {1, 1, 1}},  {270, {0, 0}, {-1, 2, 1}},   {90, {1, 0}, {1, 1, 1}},
      {180, {0, 0}, {1, -1, 1}}, {-45, {0, 0}, {1, 1, 1}},   {-135, {0, 0}, {1, 2, 1}},
      {134.99f, {0, 0}, {1, 1, 1}},
      // Either side of the turns where the nearest quarter changes, and past a full turn.
      {std::nextafter(45.f, 0.f), {0, 0}, {1, 1, 1}}, {135, {0, 0}, {1, 1, 1}},
      {std::nextafter(225.f, 0.f), {0, 0}, {1, 1, 1}}, {225, {0, 0}, {1, 1, 1}},
      {-315, {0, 0}, {1, 1, 1}},  {std::nextafter(-315.f, 0.f), {0, 0}, {1, 1, 1}},
      {std::nextafter(405.f, 0.f), {0, 0}, {1, 1, 1}}, {450, {0, 0}, {1, 1, 1}},
  };
  for (const Case& c : cases) {
    Engine e;
    Headless h(e);
    std::vector<std::string> log;
    auto& box = e.CreateObject("box");
    box.transform().localPosition = {3, -2, 0};
    box.transform().localRotation = c.rotation;
    box.transform().localScale = c.scale;
    auto& col = box.AddComponent<BoxCollider>();
    col.SetSize({4, 2});
    col.SetOffset(c.offset);
    const Rect r = col.WorldBounds();
    const float cx = r.x + r.w / 2, cy = r.y + r.h / 2, d = 0.06f;
    std::vector<std::string> want;
    auto probe = [&](const std::string& name, Vec2 at, bool inside) {
      auto& g = e.CreateObject(name);
      g.transform().localPosition = at;
      g.AddComponent<BoxCollider>().SetSize({0.1f, 0.1f});
      g.AddComponent<Rec>(&log);
      if (inside) want.push_back(name + "+box");
    };
    probe("inL", {r.x + d, cy}, true);
    probe("outL", {r.x - d, cy}, false);
    probe("inR", {r.x + r.w - d, cy}, true);
    probe("outR", {r.x + r.w + d, cy}, false);
    probe("inB", {cx, r.y + d}, true);
    probe("outB", {cx, r.y - d}, false);
    probe("inT", {cx, r.y + r.h - d}, true);
    probe("outT", {cx, r.y + r.h + d}, false);
    h.Step();
    EXPECT_EQ(log, want) << "rotation " << c.rotation << " offset " << c.offset.x << "," << c.offset.y;
  }
}

// Objects whose classes declare no trigger call are not walked; everything that declares one,
// inherits one, or arrives mid-dispatch still hears, in the same order as before.
namespace {
struct Quiet : Component {
  void Update() override {}
};
struct RecChild : Rec {
  using Rec::Rec;
};
struct ExitOnly : Component {
  std::vector<std::string>* log;
  explicit ExitOnly(std::vector<std::string>* l) : log(l) {}
  void OnTriggerExit(BoxCollider& o) override { log->push_back(gameObject().name + "~" + o.gameObject().name); }
};
// On entry, gives a quiet other side a recorder.
struct Tagger : Component {
  std::vector<std::string>* log;
  explicit Tagger(std::vector<std::string>* l) : log(l) {}
  void OnTriggerEnter(BoxCollider& o) override {
    if (o.GetComponent<Quiet>() && !o.GetComponent<Rec>()) o.gameObject().AddComponent<Rec>(log);
  }
};
}  // namespace

TEST(Contacts, OnlyObjectsThatDeclareTriggerCallsAreCalledAndLateListenersStillHear) {
  Engine e;
  Headless h(e);
  std::vector<std::string> log;
  auto make = [&](const std::string& name, float x) -> GameObject& {
    auto& g = e.CreateObject(name);
    g.transform().localPosition = {x, 0, 0};
    g.AddComponent<BoxCollider>();
    return g;
  };
  make("tagger", 0).AddComponent<Tagger>(&log);
  make("bare", 0.1f).AddComponent<Quiet>();  // hears nothing until the tagger gives it a recorder
  make("child", 0.2f).AddComponent<RecChild>(&log);
  auto& exits = make("exits", 0.3f);
  exits.AddComponent<ExitOnly>(&log);
  h.Step();
  // Pairs in creation order, the earlier side first: "bare" hears the entry it was tagged in.
  EXPECT_EQ(log, (std::vector<std::string>{"bare+tagger", "child+tagger", "bare+child", "child+bare", "bare+exits",
                                           "child+exits"}));
  log.clear();
  exits.transform().localPosition = {0, 10, 0};
  h.Step();
  EXPECT_EQ(log, (std::vector<std::string>{"exits~tagger", "bare-exits", "exits~bare", "child-exits", "exits~child"}));
}

// What a callback does to a third object shows at once in the pairs that follow: deactivated or
// being destroyed, it hears no end but still hears entries found this step; destroyed at once
// (outside a frame), it hears nothing and its partners hear no end from it.
TEST(Contacts, ACallbackChangingAnotherSideShowsInThePairsThatFollow) {
  enum class Act { Deactivate, DeactivateParent, Destroy, DestroyOutsideFrame };
  struct Actor : Component {
    Act act;
    bool onExit;
    GameObject* target;
    Actor(Act a, bool exit, GameObject* t) : act(a), onExit(exit), target(t) {}
    void Do() {
      if (!target) return;
      GameObject* t = target;
      target = nullptr;
      if (act == Act::Deactivate) t->SetActive(false);
      if (act == Act::DeactivateParent) t->transform().parent()->gameObject().SetActive(false);
      if (act == Act::Destroy || act == Act::DestroyOutsideFrame) engine().Destroy(*t);
    }
    void OnTriggerEnter(BoxCollider&) override {
      if (!onExit) Do();
    }
    void OnTriggerExit(BoxCollider&) override {
      if (onExit) Do();
    }
  };
  struct Case {
    Act act;
    bool onExit;
    std::vector<std::string> want;  // of the step the action happens in
  };
  const std::vector<std::string> allIn = {"a+b", "b+a", "a+c", "c+a", "b+c", "c+b"};
  const Case cases[] = {
      {Act::Deactivate, false, allIn},
      {Act::DeactivateParent, false, allIn},
      {Act::Destroy, false, allIn},
      {Act::DestroyOutsideFrame, false, {"a+b", "b+a"}},
      {Act::Deactivate, true, {"a-b", "b-a", "a-c", "b-c"}},
      {Act::DeactivateParent, true, {"a-b", "b-a", "a-c", "b-c"}},
      {Act::Destroy, true, {"a-b", "b-a", "a-c", "b-c"}},
      {Act::DestroyOutsideFrame, true, {"a-b", "b-a"}},
  };
  for (const Case& k : cases) {
    Engine e;
    Headless h(e);
    std::vector<std::string> log;
    auto& a = Box(e, "a", {0, 0}, &log);
    auto& b = Box(e, "b", {0.3f, 0}, &log);
    auto& holder = e.CreateObject("holder");
    auto& c = e.CreateObject("c", &holder.transform());
    c.transform().localPosition = {0.6f, 0, 0};
    c.AddComponent<BoxCollider>();
    c.AddComponent<Rec>(&log);
    a.AddComponent<Actor>(k.act, k.onExit, &c);
    const bool outside = k.act == Act::DestroyOutsideFrame;
    auto step = [&] { outside ? e.physics().Step() : h.Step(); };
    if (k.onExit) {
      a.GetComponent<Actor>()->target = nullptr;
      step();
      a.GetComponent<Actor>()->target = &c;
      log.clear();
      a.transform().localPosition = {-5, 0, 0};
      b.transform().localPosition = {5, 0, 0};
      c.transform().localPosition = {0, 5, 0};
    }
    step();
    EXPECT_EQ(log, k.want) << "case " << static_cast<int>(k.act) << (k.onExit ? " on exit" : " on entry");
  }
}

// The broad phase against every pair tried: scenes of like-sized boxes (filed once per cell), of
// mixed sizes with long walls (filed in every cell they cover), of a layer of few members (long
// walls across and along, a few boxes, meeting each other too), of several small layers that the
// many meet at once, and of bodies in two layers, over several seeds. A second step, after a
// third of the boxes moved, must tell exactly the pairs that ended and began.
TEST(Contacts, PairsFoundMatchEveryPairTriedOneByOne) {
  struct Mix {
    const char* name;
    float small, large;  // sides drawn from [small, large]
    int walls;           // long thin boxes across the scene
    bool few;            // layer 2 holds the walls and every eighth box only, and meets itself
    bool several;        // every eighth box on layer 3, every eighth but four on layer 4
    int bodies;          // 1: the boxes of layer 1 are bodies (moved by their places), 2: all boxes
  };
  const Mix mixes[] = {{"like-sized", 0.8f, 1.f, 0, false, false, 0},
                       {"mixed", 0.1f, 2.5f, 0, false, false, 0},
                       {"walls", 0.2f, 0.6f, 4, false, false, 0},
                       {"few", 0.2f, 0.6f, 4, true, false, 0},
                       {"several few", 0.2f, 0.6f, 4, true, true, 0},
                       {"bodies", 0.2f, 0.6f, 4, true, true, 1},
                       {"bodies in two layers", 0.3f, 1.5f, 0, false, false, 2}};
  for (const Mix& mix : mixes)
    for (uint32_t seed = 1; seed <= 4; ++seed) {
      Engine e;
      Headless h(e);
      e.physics().SetLayerCollision(2, 2, mix.few);
      uint32_t s = seed * 2654435761u;
      auto next = [&] {
        s = s * 1664525u + 1013904223u;
        return static_cast<float>(s >> 8) / static_cast<float>(1u << 24);
      };
      std::vector<std::string> log;
      std::vector<GameObject*> objs;
      std::vector<BoxCollider*> cols;
      std::vector<uint32_t> bodies;
      auto add = [&](Vec2 at, Vec2 size, int layer, bool body) {
        auto& g = Box(e, std::to_string(objs.size()), at, &log, layer);
        auto* col = g.GetComponent<BoxCollider>();
        col->SetSize(size);
        objs.push_back(&g);
        cols.push_back(col);
        bodies.push_back(body ? e.physics().Track(*col) : Physics::kNoBody);
      };
      for (int i = 0; i < 80; ++i) {
        const Vec2 size{mix.small + (mix.large - mix.small) * next(), mix.small + (mix.large - mix.small) * next()};
        int layer = 1 + static_cast<int>(next() * 2);
        if (mix.few) layer = i % 8 == 0 ? 2 : 1;
        if (mix.several && i % 8 == 0) layer = 3;
        if (mix.several && i % 8 == 4) layer = 4;
        add({next() * 10 - 5, next() * 10 - 5}, size, layer, mix.bodies == 2 || (mix.bodies == 1 && layer == 1));
      }
      for (int w = 0; w < mix.walls; ++w) {
        add({0, w * 3.f - 4.5f}, {30, 0.3f}, 2, false);
        if (mix.few) add({w * 3.f - 4.5f + next(), 0}, {0.3f, 200}, 2, false);
      }
      auto meeting = [&] {
        std::vector<std::pair<size_t, size_t>> pairs;
        for (size_t i = 0; i < objs.size(); ++i)
          for (size_t j = i + 1; j < objs.size(); ++j) {
            if (!e.physics().LayersCollide(objs[i]->layer(), objs[j]->layer())) continue;
            const Rect a = cols[i]->WorldBounds(), b = cols[j]->WorldBounds();
            if (a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h) pairs.emplace_back(i, j);
          }
        return pairs;
      };
      auto told = [&](const std::vector<std::pair<size_t, size_t>>& pairs, const char* sign) {
        std::vector<std::string> calls;
        for (auto [i, j] : pairs) {
          calls.push_back(objs[i]->name + sign + objs[j]->name);
          calls.push_back(objs[j]->name + sign + objs[i]->name);
        }
        return calls;
      };
      h.Step();
      const auto before = meeting();
      EXPECT_EQ(log, told(before, "+")) << mix.name << " seed " << seed;
      EXPECT_GT(before.size(), 10u) << mix.name << " seed " << seed;  // the scene does meet
      log.clear();
      for (size_t i = 0; i < objs.size(); i += 3) {
        Vec3& at = objs[i]->transform().localPosition;
        at = at + Vec3{0.7f, -0.4f, 0};
        if (bodies[i] != Physics::kNoBody) e.physics().places()[bodies[i]] = at.xy();
      }
      h.Step();
      const auto after = meeting();
      std::vector<std::pair<size_t, size_t>> ended, begun;
      std::set_difference(before.begin(), before.end(), after.begin(), after.end(), std::back_inserter(ended));
      std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(begun));
      std::vector<std::string> want = told(ended, "-"), entries = told(begun, "+");
      want.insert(want.end(), entries.begin(), entries.end());
      EXPECT_EQ(log, want) << mix.name << " seed " << seed << ", second step";
      EXPECT_FALSE(ended.empty() || begun.empty()) << mix.name << " seed " << seed;
    }
}

// A layer of few members is filed by axis in slots; walkers whose sides fall on every half slot
// around the members' edges (slots of one unit here: the members span 1024) must find every
// member they overlap.
TEST(Contacts, WalkersOnTheSlotsAroundFewMembersEdgesMissNone) {
  Engine e;
  Headless h(e);
  e.physics().SetLayerCollision(1, 1, false);
  std::vector<BoxCollider*> members, walkers;
  auto add = [&](int layer, float x0, float y0, float x1, float y1, std::vector<BoxCollider*>& into) {
    auto& g = e.CreateObject("box");
    g.SetLayer(layer);
    g.transform().localPosition = {(x0 + x1) / 2, (y0 + y1) / 2, 0};
    auto& c = g.AddComponent<BoxCollider>();
    c.SetSize({x1 - x0, y1 - y0});
    into.push_back(&c);
  };
  add(2, 0, -20, 1024, -19, members);  // sets the span
  for (int i = 0; i < 20; ++i) add(2, 8.f * i + 1, 0, 8.f * i + 4, 6.f + i % 3, members);
  for (int j = 0; j < 340; ++j) {
    const float wide = j % 2 ? 5.f : 1.f;  // wide ones reach from past one member's end to the next
    add(1, 0.5f * j, 5.f + 0.5f * (j % 5), 0.5f * j + wide, 7.f + 0.5f * (j % 5), walkers);
  }
  h.Step();
  size_t want = 0;
  for (BoxCollider* w : walkers)
    for (BoxCollider* m : members) {
      const Rect a = w->WorldBounds(), b = m->WorldBounds();
      want += a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
    }
  EXPECT_GT(want, 100u);
  EXPECT_EQ(e.physics().ContactCount(), want);
}

// Colliders destroyed among many, a few at a time and then many, and a collider added to an
// older object: contacts of the others go on without new calls, and a new contact is told in
// (object, collider) creation order.
TEST(Contacts, DestroyedCollidersAndOnesAddedToOlderObjectsKeepTheOrder) {
  Engine e;
  Headless h(e);
  std::vector<std::string> log;
  std::vector<GameObject*> objs;
  for (int i = 0; i < 12; ++i) objs.push_back(&Box(e, "o" + std::to_string(i), {0.01f * i, 0}, &log));
  h.Step();
  EXPECT_EQ(log.size(), 12u * 11u);
  log.clear();
  e.Destroy(*objs[3]);  // one: its contacts end, nobody else is told anything
  h.Step();
  EXPECT_TRUE(log.empty());
  e.Destroy(*objs[5]);  // four of twelve gone: the list closes up
  e.Destroy(*objs[6]);
  e.Destroy(*objs[8]);
  h.Step();
  EXPECT_TRUE(log.empty());
  objs[1]->AddComponent<BoxCollider>();  // sorts right after o1's first collider
  h.Step();
  std::vector<std::string> want;
  for (int i : {0, 1})
    want.insert(want.end(), {objs[i]->name + "+o1", "o1+" + objs[i]->name});
  for (int i : {2, 4, 7, 9, 10, 11}) want.insert(want.end(), {"o1+" + objs[i]->name, objs[i]->name + "+o1"});
  EXPECT_EQ(log, want);
  log.clear();
  objs[1]->transform().localPosition = {50, 0, 0};
  h.Step();
  EXPECT_EQ(log.size(), 2u * 2u * 7u);  // both of o1's colliders leave the seven others
  // Hidden, both end their contacts; its first collider destroyed, the other still follows it.
  objs[1]->transform().localPosition = {0.01f, 0, 0};
  h.Step();
  log.clear();
  objs[1]->SetActive(false);
  h.Step();
  EXPECT_EQ(log.size(), 2u * 7u);
  e.Destroy(*objs[1]->GetComponent<BoxCollider>());
  h.Step();
  log.clear();
  objs[1]->SetActive(true);
  h.Step();
  EXPECT_EQ(log.size(), 2u * 7u);
  log.clear();
  objs[1]->SetActive(false);
  h.Step();
  EXPECT_EQ(log.size(), 7u);
}
