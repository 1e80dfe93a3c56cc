// The trace's lines: stamping at the end of a frame, the level clock, stable number forms.
#include <gtest/gtest.h>

#include <sstream>

#include "app/sim/trace_writer.h"

using app::sim::TraceRecord;
using app::sim::TraceWriter;
using eng::Json;

// These tests feed events to a TraceWriter and compare the JSON lines it writes with exact text.
// Events added with Add or AddAnalytics wait until EndFrame, which gives them its frame number and
// the play time so far; its second argument says whether that frame counts as play. A menu event
// sets the level and puts the clock back to zero. The second test covers the number forms those
// lines rely on.
TEST(TraceWriter, EventsOfAFrameShareItsFrameAndTimeAndTheMenuRestartsTheClock) {
  std::ostringstream out;
  TraceWriter w(&out, 60);
  std::vector<TraceRecord> seen;
  w.onRecord = [&](const TraceRecord& r) { seen.push_back(r); };

  w.Add("save", {{"json", "{}"}});
  w.EndFrame(0, false);  // events before the first frame
  w.Add("menu", {{"level", 1}, {"coins", 0}, {"best", 0}});
  w.EndFrame(3, false);
  w.AddAnalytics({{"service", "metrics"}, {"name", "level"}, {"params", {{"levelID", 1}, {"state", "start"}}}});
  w.AddAnalytics({{"service", "design"}, {"id", "level:1:start"}});
  w.Add("wave", {{"n", 1}, {"type", "Easy"}});
  w.EndFrame(4, true);  // the start of play counts as a frame of play
  // Frame 4 and frames 5 to 63 make 60 frames of play, which at 60 a second is the 1.0 on the
  // bonus line. Frames 64 and 65 add nothing.
  for (uint64_t f = 5; f < 64; ++f) w.EndFrame(f, true);
  w.EndFrame(64, false);  // paused: the clock stands
  w.Add("bonus", {{"stage", 1}, {"point", 0.3f}});
  w.EndFrame(65, false);
  w.Add("menu", {{"level", 2}, {"coins", 10}, {"best", 0}});
  w.EndFrame(66, false);

  EXPECT_EQ(out.str(),
            "{\"frame\":0,\"time\":0.0,\"event\":\"save\",\"json\":\"{}\"}\n"
            "{\"frame\":3,\"time\":0.0,\"event\":\"menu\",\"level\":1,\"coins\":0,\"best\":0}\n"
            "{\"frame\":4,\"time\":0.017,\"event\":\"analytics\",\"name\":\"level\",\"params\":{\"levelID\":1,\"state\":\"start\"}}\n"
            "{\"frame\":4,\"time\":0.017,\"event\":\"analytics\",\"id\":\"level:1:start\"}\n"
            "{\"frame\":4,\"time\":0.017,\"event\":\"wave\",\"n\":1,\"type\":\"Easy\"}\n"
            "{\"frame\":65,\"time\":1.0,\"event\":\"bonus\",\"stage\":1,\"point\":0.3}\n"
            "{\"frame\":66,\"time\":0.0,\"event\":\"menu\",\"level\":2,\"coins\":10,\"best\":0}\n");
  ASSERT_EQ(seen.size(), 7u);
  // The save comes before any menu, so its level is 0. The bonus still belongs to level 1, while
  // the second menu event already carries the level it opens, 2.
  EXPECT_EQ(seen[0].level, 0);
  EXPECT_EQ(seen[1].level, 1);
  EXPECT_EQ(seen[5].level, 1);
  EXPECT_EQ(seen[6].level, 2);
}

TEST(TraceWriter, FloatsAreWrittenAsTheShortestSinglePrecisionText) {
  EXPECT_EQ(eng::JsonText(TraceWriter::Normalise(Json(0.3f))), "0.3");
  EXPECT_EQ(eng::JsonText(TraceWriter::Normalise(Json{{"a", {0.1f, 2.5f, 7}}})), "{\"a\":[0.1,2.5,7]}");
  EXPECT_EQ(eng::JsonText(TraceWriter::Normalise(Json(std::nan("")))), "null");
  EXPECT_EQ(TraceWriter::Millis(1.0 / 3.0), 0.333);
}
