// The simulation's event trace: one JSON object per line, in the order things happen, each with
// `frame` (frames since program start), `time` (seconds of play since the level's menu) and
// `event`, then the event's own fields.
//
// The same run must give the same bytes on every machine, so nothing here depends on the wall
// clock or on addresses, and numbers are written in one stable form: times in whole
// milliseconds, other fractions as the shortest text that reads back as the same float.
//
// Events arrive during a frame (from the game's trace hook and the analytics lines) and are
// stamped when the frame ends, so every event of a frame carries the same time.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/json.h"

namespace app::sim {

struct TraceRecord {
  uint64_t frame = 0;
  double time = 0;  // seconds of play in the current level, to the millisecond
  std::string event;
  eng::Json fields;  // the event's own fields, numbers normalised
  int level = 0;     // 1 for the first level of the run (counted by `menu` events)
};

class TraceWriter {
 public:
  // `out` may be null: records still reach `onRecord`.
  TraceWriter(std::ostream* out, double fps);

  // An event happened in the frame now running.
  void Add(const std::string& event, const eng::Json& fields);
  // The game's analytics line ({"service":"metrics",...} or {"service":"design",...}).
  void AddAnalytics(const eng::Json& line);
  // Stamps and writes the events of the frame that just ended. A play frame is one in which the
  // level's clock ran (play was on at the frame's start or at its end).
  void EndFrame(uint64_t frame, bool playFrame);

  double levelTime() const;
  int level() const { return level_; }
  std::function<void(const TraceRecord&)> onRecord;

  // The line as written: {"frame":..,"time":..,"event":..,<fields>}.
  static std::string Line(const TraceRecord& r);
  // Floats as the shortest text that reads back as the same single-precision value.
  static eng::Json Normalise(const eng::Json& j);
  static double Millis(double seconds);

 private:
  std::ostream* out_;
  double fps_;
  uint64_t playFrames_ = 0;  // play frames since the level's menu
  int level_ = 0;
  std::vector<std::pair<std::string, eng::Json>> pending_;
};

}  // namespace app::sim
