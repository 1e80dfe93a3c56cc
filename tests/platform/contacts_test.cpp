// Trigger contacts: both sides, order, inactive objects, layers, transforms.
#include <gtest/gtest.h>

#include "platform/headless/headless.h"
#include "platform/platform.h"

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
  g.layer = layer;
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

TEST(Contacts, CollidersFollowParentScaleAndQuarterTurns) {
  Engine e;
  Headless h(e);
  std::vector<std::string> log;
  auto& parent = e.CreateObject("parent");
  parent.transform().localPosition = {5, 0, 0};
  auto& wall = e.CreateObject("wall", &parent.transform());
  wall.transform().localRotation = 90;
  auto& col = wall.AddComponent<BoxCollider>();
  col.size = {10, 0.5f};  // turned: 0.5 wide, 10 tall
  wall.AddComponent<Rec>(&log);
  Rect r = col.WorldBounds();
  EXPECT_NEAR(r.w, 0.5f, 1e-5f);
  EXPECT_NEAR(r.h, 10.f, 1e-5f);
  Box(e, "probe", {5, 4}, &log);
  Box(e, "far", {0, 4}, &log);
  h.Step();
  EXPECT_EQ(log, (std::vector<std::string>{"wall+probe", "probe+wall"}));
}
