// The browser's frame plan: small shapes become copies of baked sprites whose pixels are sent
// once, boxes become fills and pieces, and only what no sprite holds is left to paths.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/canvas_plan.h"

namespace {

using Plan = eng::CanvasPlan;

// Words each op takes, its code included (triangles: plus two a point).
int PlanOpWords(const std::vector<int32_t>& w, size_t i) {
  switch (w[i]) {
    case Plan::kBegin: return 10;
    case Plan::kBlend: return 2;
    case Plan::kFill: return 9;
    case Plan::kCopy: return 11;
    case Plan::kUpload: return 8;
    case Plan::kRect: return 21;
    case Plan::kCircle: return 13;
    case Plan::kLine: return 10;
    case Plan::kTriangles: return 6 + 2 * w[i + 5];
    case Plan::kText: return 20;
    default: return 0;
  }
}

struct PlanOps {
  std::map<int32_t, int> count;
  std::vector<int32_t> order;
  bool wellFormed = true;
  bool uploadAfterCopy = false;  // a page changed after a copy from it in the same segment
};

PlanOps ReadPlan(const Plan& p) {
  PlanOps r;
  const auto& w = p.words();
  bool copied = false;
  for (size_t i = 0; i < w.size();) {
    const int n = PlanOpWords(w, i);
    if (n == 0 || i + static_cast<size_t>(n) > w.size()) {
      r.wellFormed = false;
      break;
    }
    ++r.count[w[i]];
    r.order.push_back(w[i]);
    if (w[i] == Plan::kCopy) copied = true;
    if (w[i] == Plan::kUpload) {
      if (copied) r.uploadAfterCopy = true;
      const size_t end = static_cast<size_t>(w[i + 6]) + 4u * static_cast<size_t>(w[i + 4]) * static_cast<size_t>(w[i + 5]);
      if (end > p.bytes().size()) r.wellFormed = false;
    }
    i += static_cast<size_t>(n);
  }
  return r;
}

eng::DrawList SmallShapes() {
  eng::DrawList list;
  list.width = 400;
  list.height = 800;
  list.AddCircle({50, 60}, 6, eng::Color(1, 0.5f, 0.2f, 1));
  list.AddCircle({90, 60}, 6, eng::Color(1, 0.5f, 0.2f, 1));  // the same look again
  list.AddRect({100, 100, 20, 20}, eng::Color(0.2f, 0.8f, 1, 1), 4, 30);
  list.AddLine({10, 10}, {30, 40}, 3, eng::Color(1, 1, 1, 0.5f)).additive = true;
  return list;
}

TEST(CanvasPlan, SmallShapesAreCopiesWhosePixelsAreSentOnce) {
  Plan plan;
  const eng::DrawList list = SmallShapes();
  plan.Build(list, {0, 0, 400, 800});
  PlanOps first = ReadPlan(plan);
  ASSERT_TRUE(first.wellFormed);
  EXPECT_FALSE(first.uploadAfterCopy);
  EXPECT_EQ(first.count[Plan::kCopy], 4);
  EXPECT_EQ(first.count[Plan::kUpload], 3);  // two discs of one look, a box, a capsule
  EXPECT_EQ(first.count[Plan::kCircle] + first.count[Plan::kRect] + first.count[Plan::kLine], 0);
  // The additive line between a switch to adding light and back.
  EXPECT_EQ(first.count[Plan::kBlend], 2);

  plan.Build(list, {0, 0, 400, 800});
  PlanOps again = ReadPlan(plan);
  EXPECT_EQ(again.count[Plan::kUpload], 0);
  EXPECT_EQ(again.count[Plan::kCopy], 4);
}

TEST(CanvasPlan, BoxesBecomeFillsAndPiecesAndOnlyTheUnbakeableArePaths) {
  Plan plan;
  eng::DrawList list;
  list.width = 400;
  list.height = 800;
  list.AddRect({0, 0, 400, 800}, eng::Color(0, 0, 0, 0.5f));              // a dim layer: one fill
  list.AddRect({20, 100, 360, 500}, eng::Color(0.1f, 0.1f, 0.3f, 1), 24);  // a panel: corners and edges
  list.AddRect({20, 100, 360, 500}, eng::Color(0.1f, 0.1f, 0.3f, 1), 24, 10);  // a turned panel: a path
  const eng::Vec2 tri[] = {{0, 0}, {10, 0}, {0, 10}};
  list.AddTriangles(tri, eng::Color(1, 1, 1, 1));
  plan.Build(list, {0, 0, 400, 800});
  PlanOps r = ReadPlan(plan);
  ASSERT_TRUE(r.wellFormed);
  EXPECT_GE(r.count[Plan::kFill], 2);
  EXPECT_GE(r.count[Plan::kCopy], 6);  // four corners, two edge columns, the edge rows
  EXPECT_EQ(r.count[Plan::kRect], 1);
  EXPECT_EQ(r.count[Plan::kTriangles], 1);
}

TEST(CanvasPlan, TextCarriesItsCharactersAndScreenPlace) {
  Plan plan;
  eng::DrawList list;
  list.width = 200;
  list.height = 400;
  list.AddText({100, 50}, "LEVEL 1", 20, eng::Color(1, 1, 1, 1));
  plan.Build(list, {0, 0, 400, 800});  // twice the screen's pixels
  const auto& w = plan.words();
  size_t i = 0;
  while (i < w.size() && w[i] != Plan::kText) i += static_cast<size_t>(PlanOpWords(w, i));
  ASSERT_LT(i, w.size());
  EXPECT_FLOAT_EQ(Plan::AsFloat(w[i + 1]), 200.f);
  EXPECT_FLOAT_EQ(Plan::AsFloat(w[i + 3]), 40.f);  // the size in canvas pixels
  const std::string chars(plan.bytes().begin() + w[i + 16], plan.bytes().begin() + w[i + 16] + w[i + 17]);
  EXPECT_EQ(chars, "LEVEL 1");
  EXPECT_FLOAT_EQ(Plan::AsFloat(w[i + 18]), 100.f);  // where a test finds it on the screen
}

}  // namespace
