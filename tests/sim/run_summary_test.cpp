// The summary of a run, from trace records: one line per level and the totals.
#include <gtest/gtest.h>

#include "app/sim/run_summary.h"
#include "trace_records.h"

using app::sim::RunSummary;
using app::sim::TraceRecord;
using simtest::Rec;
using eng::Json;

TEST(RunSummary, OneLinePerLevelFromTheTraceThenTotals) {
  RunSummary s(2);
  // Order matters here: the records go in as a run would write them, and the summary builds each
  // level from what has arrived so far.
  for (const auto& r : {
           Rec(1, 0, "menu", {{"level", 1}, {"coins", 0}, {"best", 0}}),
           Rec(1, 0.1, "wave", {{"n", 1}, {"type", "Easy"}}),
           Rec(1, 50, "wave", {{"n", 10}, {"type", "Normal"}}),
           Rec(1, 50, "boss_kill", {{"stage", 2}}),
           Rec(1, 75.25, "end", {{"result", "win"}, {"level", 1}, {"score", 300}}),
           Rec(1, 75.25, "save", {{"json", "{\"DamageGrade\":1,\"SpawnRateGrade\":1,\"BestScore\":0,\"Coins\":300,\"Level\":2}"}}),
           Rec(2, 0, "menu", {{"level", 2}, {"coins", 300}, {"best", 0}}),
           Rec(2, 3, "wave", {{"n", 2}, {"type", "Easy"}}),
           Rec(2, 9.5, "end", {{"result", "lose"}, {"level", 2}, {"score", 12}}),
           Rec(2, 9.5, "save", {{"json", "{\"Coins\":312}"}}),
           Rec(3, 0, "menu", {{"level", 2}, {"coins", 312}, {"best", 0}}),  // the menu after the last level
       })
    s.Consume(r);

  // The last menu has 3 as its first argument, past the 2 given to the constructor, so it opens no
  // third level.
  ASSERT_EQ(s.levels().size(), 2u);
  EXPECT_EQ(s.Ended(), 2);
  // Waves is the wave number reached, not a count of records: two wave records give 10. The total
  // adds scores, 300 + 12 = 312, but its coins are the balance after the last level, not the
  // column's sum of 612.
  EXPECT_EQ(s.Text(),
            "level  result      stage  waves       score       coins        time\n"
            "    1  win             2     10         300         300      1:15.3\n"
            "    2  lose            1      2          12         312      0:09.5\n"
            "total: 2 levels, 1 won, 1 lost, score 312, coins 312, time of play 1:24.8\n");
  // JSON keeps the exact seconds, 75.25 and 84.75, where the text rounds to tenths. Comparing the
  // whole string also fixes the order of the keys.
  EXPECT_EQ(eng::JsonText(s.ToJson()),
            "{\"levels\":[{\"level\":1,\"result\":\"win\",\"stage\":2,\"waves\":10,\"score\":300,\"coins\":300,\"time\":75.25},"
            "{\"level\":2,\"result\":\"lose\",\"stage\":1,\"waves\":2,\"score\":12,\"coins\":312,\"time\":9.5}],"
            "\"totals\":{\"levels\":2,\"won\":1,\"lost\":1,\"score\":312,\"coins\":312,\"time\":84.75}}");
}

TEST(RunSummary, ALevelWithoutAnEndIsUnfinishedWithItsTimeSoFar) {
  RunSummary s(1);
  s.Consume(Rec(1, 0, "menu", {{"level", 4}, {"coins", 7}, {"best", 0}}));
  s.Consume(Rec(1, 61, "wave", {{"n", 3}, {"type", "Normal"}}));
  ASSERT_EQ(s.levels().size(), 1u);
  // With no end record the result stays "unfinished", and the time is that of the latest record,
  // the wave at 61.
  EXPECT_EQ(s.levels()[0].result, "unfinished");
  EXPECT_EQ(s.levels()[0].level, 4);
  // No save came, so the coins are still those the menu showed.
  EXPECT_EQ(s.levels()[0].coins, 7);
  EXPECT_EQ(s.levels()[0].time, 61);
  EXPECT_EQ(s.Ended(), 0);
}
