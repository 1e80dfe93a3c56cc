// The pacing chart of a simulation: for each level, over its time of play, the live cubes, the
// live bullets and the lifes still standing on the field, on bands that show the wave types,
// with marks at bonus points, boss spawns, boss kills and the end. Drawn as one SVG.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/sim/trace_writer.h"

namespace app::sim {

struct LevelPacing {
  static constexpr double kBucket = 0.1;  // seconds of play per stored point
  struct Point {
    int cubes = 0, bullets = 0;
    int64_t lifes = 0;
    bool seen = false;  // buckets between two samples hold nothing
  };
  struct Band {
    double from = 0, to = 0;
    std::string type;  // the wave type: "Easy", "Normal", "Boss"
  };
  struct Mark {
    double time = 0;
    std::string kind;  // "bonus", "boss", "boss_kill", "end"
    std::string label;
  };

  int level = 0;  // the game's level number
  std::string result;
  int64_t score = 0;
  double endTime = 0;
  std::vector<Point> points;  // bucket i covers [i, i + 1) x kBucket, the most seen in it
  std::vector<Band> bands;
  std::vector<Mark> marks;

  double Duration() const;
};

class PacingPlot {
 public:
  explicit PacingPlot(int levels) : limit_(levels) {}
  void Consume(const TraceRecord& r);
  // What the field held at `time` seconds of play into the run's level `level` (1-based).
  void Sample(int level, double time, int cubes, int bullets, int64_t lifes);

  const std::vector<LevelPacing>& levels() const { return levels_; }
  std::string Svg() const;

 private:
  LevelPacing* At(int level);
  int limit_;
  std::vector<LevelPacing> levels_;
};

}  // namespace app::sim
