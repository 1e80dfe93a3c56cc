// The pacing chart on made-up levels: bands, marks, series and a stable text.
#include <gtest/gtest.h>

#include "app/sim/pacing_plot.h"
#include "trace_records.h"

using app::sim::LevelPacing;
using app::sim::PacingPlot;
using app::sim::TraceRecord;
using simtest::Rec;
using eng::Json;

namespace {

PacingPlot MadeUpRun() {
  PacingPlot p(2);
  auto feed = [&](const TraceRecord& r) { p.Consume(r); };
  feed(Rec(1, 0, "menu", {{"level", 1}, {"coins", 0}, {"best", 0}}));
  for (int n = 1; n <= 10; ++n) {
    std::string type = n <= 2 ? "Easy" : n == 9 ? "Boss" : "Normal";
    feed(Rec(1, (n - 1) * 2.0, "wave", {{"n", n}, {"type", type}}));
  }
  feed(Rec(1, 5, "bonus", {{"stage", 1}, {"point", 0.3}}));
  feed(Rec(1, 20, "boss", {{"cubes", 40}}));
  feed(Rec(1, 30, "boss_kill", {{"stage", 2}}));
  for (int i = 0; i < 400; ++i) p.Sample(1, i * 0.1, i % 17, 3 * (i % 29), 10 * i);
  feed(Rec(1, 40, "end", {{"result", "win"}, {"level", 1}, {"score", 999}}));
  feed(Rec(2, 0, "menu", {{"level", 2}, {"coins", 999}, {"best", 0}}));
  feed(Rec(2, 0, "wave", {{"n", 1}, {"type", "Easy"}}));
  p.Sample(2, 1.0, 5, 9, 12);
  p.Sample(2, 1.05, 7, 2, 3);  // same bucket: the most of each is kept
  feed(Rec(2, 3, "end", {{"result", "lose"}, {"level", 2}, {"score", 4}}));
  feed(Rec(3, 0, "menu", {{"level", 2}, {"coins", 1003}, {"best", 0}}));  // beyond the run's levels
  return p;
}

size_t Count(const std::string& s, const std::string& what) {
  size_t n = 0;
  for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
  return n;
}
}  // namespace

TEST(PacingPlot, BandsFollowTheWaveTypesAndMarksTheEvents) {
  PacingPlot p = MadeUpRun();
  ASSERT_EQ(p.levels().size(), 2u);
  const LevelPacing& l = p.levels()[0];
  ASSERT_EQ(l.bands.size(), 4u);  // Easy, Normal, Boss, Normal
  EXPECT_EQ(l.bands[0].type, "Easy");
  EXPECT_EQ(l.bands[0].from, 0);
  EXPECT_EQ(l.bands[0].to, 4);
  EXPECT_EQ(l.bands[2].type, "Boss");
  EXPECT_EQ(l.bands[2].from, 16);
  EXPECT_EQ(l.bands[2].to, 18);
  EXPECT_EQ(l.bands[3].to, 40);  // the last band runs to the end
  ASSERT_EQ(l.marks.size(), 4u);
  EXPECT_EQ(l.marks[3].kind, "end");
  EXPECT_EQ(l.marks[3].label, "win");

  const LevelPacing& l2 = p.levels()[1];
  ASSERT_EQ(l2.points.size(), 11u);
  EXPECT_FALSE(l2.points[9].seen);  // no sample fell there: drawn as a gap, not as zero
  EXPECT_EQ(l2.points[10].cubes, 7);
  EXPECT_EQ(l2.points[10].bullets, 9);
  EXPECT_EQ(l2.points[10].lifes, 12);
}

TEST(PacingPlot, SvgShowsEveryLevelWithItsSeriesBandsAndMarksAndIsStable) {
  std::string svg = MadeUpRun().Svg();
  EXPECT_EQ(svg.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\"", 0), 0u);
  EXPECT_NE(svg.find("</svg>"), std::string::npos);
  EXPECT_NE(svg.find("level 1, win, score 999, 0:40.0 of play"), std::string::npos);
  EXPECT_NE(svg.find("level 2, lose, score 4"), std::string::npos);
  EXPECT_EQ(Count(svg, "<polyline"), 6u);  // three series per level
  EXPECT_EQ(Count(svg, "fill=\"#fbe2e2\""), 2u);  // one boss band and its legend swatch
  for (const char* label : {">bonus<", ">boss<", ">kill<", ">win<", ">lose<", ">live cubes<", ">lifes on field<"})
    EXPECT_NE(svg.find(label), std::string::npos) << label;
  EXPECT_NE(svg.find(">3990<"), std::string::npos);  // the lifes strip is scaled to its most
  EXPECT_EQ(svg, MadeUpRun().Svg());
}
