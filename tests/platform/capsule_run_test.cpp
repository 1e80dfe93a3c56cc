// Capsule shapes (the bullets) go into the list as runs: one command for the capsules in a row,
// whatever their looks, each capsule its two ends and its look's index. The browser's plan draws
// a run exactly as the two lines a bullet used to be, glow then body, capsule after capsule.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/canvas_plan.h"
#include "platform/render.h"

namespace {

using eng::Color;
using eng::DrawCmd;
using eng::DrawList;
using eng::Vec2;

int lookCalls = 0;

eng::CapsuleLook TestCapsuleLook(Color c, float thick) {
  ++lookCalls;
  return {thick * 3, 0.5f, Color(c.r, c.g, c.b, 0.2f), Color(c.r, c.g, c.b, 0.3f), thick, 0.4f, c, Color(1, 1, 1, 0.8f)};
}

eng::ShapeId CapsuleShape() {
  static const eng::ShapeId id = [] {
    eng::ShapeRegistry::RegisterCapsule("test_capsule", TestCapsuleLook);
    return eng::ShapeRegistry::Id("test_capsule");
  }();
  return id;
}

eng::ShapeArgs CapsuleArgs(Vec2 centre, Vec2 size, float turn, Color c) { return {centre, size, turn, c, 0}; }

int CapsuleCommandsOfKind(const DrawList& list, DrawCmd::Kind k) {
  int n = 0;
  for (const DrawCmd& c : list.cmds) n += c.kind == k;
  return n;
}

TEST(CapsuleRun, EndsLieAlongTheLongerSideTurnedWithTheShape) {
  struct EndsCase {
    const char* what;
    Vec2 size;
    float turn;
    Vec2 a, b;
  };
  const float s30 = std::sin(30.f * eng::mathf::Pi / 180.f), c30 = std::cos(30.f * eng::mathf::Pi / 180.f);
  const EndsCase cases[] = {
      {"upright", {4, 20}, 0, {50, 42}, {50, 58}},
      {"level", {20, 4}, 0, {42, 50}, {58, 50}},
      {"turned a third of a right angle", {4, 20}, 30, {50 + 8 * s30, 50 - 8 * c30}, {50 - 8 * s30, 50 + 8 * c30}},
      {"turned back as far", {4, 20}, -30, {50 - 8 * s30, 50 - 8 * c30}, {50 + 8 * s30, 50 + 8 * c30}},
      {"the first turn again", {20, 4}, 30, {50 - 8 * c30, 50 - 8 * s30}, {50 + 8 * c30, 50 + 8 * s30}},
      {"round: both ends at the centre", {6, 6}, 45, {50, 50}, {50, 50}},
  };
  for (const EndsCase& c : cases) {
    SCOPED_TRACE(c.what);
    DrawList list;
    eng::ShapeRegistry::Draw(list, CapsuleShape(), CapsuleArgs({50, 50}, c.size, c.turn, Color(1, 0.5f, 0, 1)));
    ASSERT_EQ(list.cmds.size(), 1u);
    ASSERT_EQ(list.capsulesOf(list.cmds[0]).size(), 1u);
    const eng::Capsule e = list.capsulesOf(list.cmds[0])[0];
    EXPECT_NEAR(e.a.x, c.a.x, 1e-4f);
    EXPECT_NEAR(e.a.y, c.a.y, 1e-4f);
    EXPECT_NEAR(e.b.x, c.b.x, 1e-4f);
    EXPECT_NEAR(e.b.y, c.b.y, 1e-4f);
    ASSERT_NE(list.lookOf(e), nullptr);
    EXPECT_EQ(*list.lookOf(e), TestCapsuleLook(Color(1, 0.5f, 0, 1), std::fmin(c.size.x, c.size.y)));
    EXPECT_EQ(list.cmds[0].shape, CapsuleShape());
  }
}

TEST(CapsuleRun, CapsulesInARowAreOneCommandWhateverTheirLooks) {
  const Color yellow(1, 1, 0.6f, 1), blue(0.6f, 0.9f, 1, 1);
  DrawList list;
  lookCalls = 0;
  for (int i = 0; i < 50; ++i)
    eng::ShapeRegistry::Draw(list, CapsuleShape(), CapsuleArgs({10.f + i, 20}, {2, 8}, 10.f * i, yellow));
  EXPECT_EQ(lookCalls, 1);  // worked out once for them all
  ASSERT_EQ(list.cmds.size(), 1u);
  EXPECT_EQ(list.capsulesOf(list.cmds[0]).size(), 50u);

  // Volleys of two looks in turn (the ship's and the turrets'), then something else between.
  for (int i = 0; i < 6; ++i)
    eng::ShapeRegistry::Draw(list, CapsuleShape(), CapsuleArgs({10, 30.f + i}, {2.f + i % 2, 8}, 0, i % 3 ? blue : yellow));
  list.AddCircle({5, 5}, 2, yellow);
  eng::ShapeRegistry::Draw(list, CapsuleShape(), CapsuleArgs({12, 50}, {3, 8}, 0, blue));
  ASSERT_EQ(list.cmds.size(), 3u);
  EXPECT_EQ(list.capsulesOf(list.cmds[0]).size(), 56u);
  ASSERT_EQ(list.capsulesOf(list.cmds[2]).size(), 1u);
  // Each look once, each capsule with its own.
  ASSERT_EQ(list.looks.size(), 4u);
  const uint32_t expected[] = {0, 1, 2, 3, 2, 1};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(list.capsules[50 + i].look, expected[i]) << i;
  EXPECT_EQ(list.capsulesOf(list.cmds[2])[0].look, 1u);
  EXPECT_EQ(lookCalls, 1 + 5);  // worked out again whenever the colour or the thickness changes

  // Another list, and the first one cleared: the looks are their own.
  DrawList other;
  eng::ShapeRegistry::Draw(other, CapsuleShape(), CapsuleArgs({12, 50}, {3, 8}, 0, blue));
  ASSERT_EQ(other.looks.size(), 1u);
  EXPECT_EQ(other.capsules[0].look, 0u);
  eng::ShapeRegistry::Draw(list, CapsuleShape(), CapsuleArgs({12, 50}, {3, 8}, 0, blue));
  EXPECT_EQ(list.capsules.back().look, 1u);
  list.Clear();
  EXPECT_TRUE(list.looks.empty());
  EXPECT_TRUE(list.capsules.empty());
  eng::ShapeRegistry::Draw(list, CapsuleShape(), CapsuleArgs({12, 50}, {3, 8}, 0, blue));
  ASSERT_EQ(list.looks.size(), 1u);
  EXPECT_EQ(list.capsules[0].look, 0u);
}

TEST(CapsuleRun, ARunOutOfBoundsDrawsNothing) {
  DrawList list;
  list.width = list.height = 100;
  eng::ShapeRegistry::Draw(list, CapsuleShape(), CapsuleArgs({50, 50}, {4, 20}, 0, Color(1, 1, 1, 1)));
  list.capsules[0].look = 5;  // past the looks
  EXPECT_EQ(list.lookOf(list.capsules[0]), nullptr);
  list.cmds[0].count = 7;  // past the capsules
  EXPECT_TRUE(list.capsulesOf(list.cmds[0]).empty());
  eng::CanvasPlan plan;
  plan.Build(list, {0, 0, 100, 100});
  EXPECT_EQ(plan.words().size(), 10u);  // the frame's start only
}

// The lines a bullet was drawn as before it became a capsule of a run.
void AddAsLines(DrawList& out, const eng::CapsuleLook& l, Vec2 a, Vec2 b) {
  DrawCmd& glow = out.AddLine(a, b, l.glowWidth, l.glow);
  glow.additive = true;
  glow.inner = l.glowInner;
  glow.color2 = l.glowMiddle;
  DrawCmd& body = out.AddLine(a, b, l.width, l.body);
  body.inner = l.inner;
  body.color2 = l.core;
}

TEST(CapsuleRun, ThePlanDrawsARunAsItsLinesCapsuleAfterCapsule) {
  // Crossing bullets, glows over bodies, and a wall across the view, before and after a run.
  const Color yellow(1, 0.96f, 0.66f, 1);
  DrawList runs, lines;
  for (DrawList* l : {&runs, &lines}) {
    l->width = 300;
    l->height = 500;
    l->AddLine({0, 100}, {300, 100}, 6, Color(0.5f, 0.9f, 1, 0.4f)).additive = true;
  }
  for (int i = 0; i < 30; ++i) {
    const eng::ShapeArgs a = CapsuleArgs({40.f + 7.3f * i, 90.f + 3.1f * i}, {3.f + i % 2, 11}, 17.f * i, yellow);
    eng::ShapeRegistry::Draw(runs, CapsuleShape(), a);
    const eng::Capsule e = runs.capsules.back();
    AddAsLines(lines, runs.looks[e.look], e.a, e.b);
  }
  for (DrawList* l : {&runs, &lines}) l->AddRect({20, 300, 100, 40}, Color(0.2f, 0.2f, 0.5f, 0.8f), 8);
  ASSERT_EQ(CapsuleCommandsOfKind(runs, DrawCmd::Kind::Capsules), 1);
  for (eng::PixelRect view : {eng::PixelRect{0, 0, 300, 500}, eng::PixelRect{7, 3, 750, 1250}}) {
    eng::CanvasPlan a, b;
    a.Build(runs, view);
    b.Build(lines, view);
    EXPECT_EQ(a.words(), b.words());
    EXPECT_EQ(a.bytes(), b.bytes());
  }
}

}  // namespace
