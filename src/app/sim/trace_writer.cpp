/*
 * Queues events during a frame, then EndFrame drains the queue, passing each event's fields
 * through Normalise and the finished record to the stream and the callback. Time comes from a
 * count of play frames, not a running sum of seconds, so rounding errors don't build up.
 */
#include "app/sim/trace_writer.h"

#include <charconv>
#include <cmath>

namespace app::sim {

TraceWriter::TraceWriter(std::ostream* out, double fps) : out_(out), fps_(fps) {}

void TraceWriter::Add(const std::string& event, const eng::Json& fields) { pending_.emplace_back(event, fields); }

void TraceWriter::AddAnalytics(const eng::Json& line) {
  eng::Json f = eng::Json::object();
  if (line.value("service", "") == "metrics") {
    f["name"] = line.value("name", "");
    f["params"] = line.contains("params") ? line["params"] : eng::Json::object();
  } else {
    f["id"] = line.value("id", "");
  }
  Add("analytics", f);
}

double TraceWriter::Millis(double seconds) { return std::round(seconds * 1000.0) / 1000.0; }

double TraceWriter::levelTime() const { return Millis(static_cast<double>(playFrames_) / fps_); }

void TraceWriter::EndFrame(uint64_t frame, bool playFrame) {
  if (playFrame) ++playFrames_;
  // The queue is emptied before the loop, so an event added from within onRecord waits for the
  // next EndFrame instead of changing the list being walked.
  auto events = std::move(pending_);
  pending_.clear();
  for (auto& [event, fields] : events) {
    // The scene's start in the menu begins the next level's clock.
    if (event == "menu") {
      // The reset comes before stamping, so the menu event itself and those after it in this frame
      // get time 0 and the new level, while earlier ones keep the old.
      playFrames_ = 0;
      ++level_;
    }
    TraceRecord r;
    r.frame = frame;
    r.time = levelTime();
    r.event = event;
    r.fields = Normalise(fields);
    r.level = level_;
    if (out_) *out_ << Line(r) << '\n';
    if (onRecord) onRecord(r);
  }
}

std::string TraceWriter::Line(const TraceRecord& r) {
  eng::Json j = eng::Json::object();
  j["frame"] = r.frame;
  j["time"] = r.time;
  j["event"] = r.event;
  if (r.fields.is_object())
    for (auto& [k, v] : r.fields.items()) j[k] = v;
  return eng::JsonText(j);
}

eng::Json TraceWriter::Normalise(const eng::Json& j) {
  if (j.is_number_float()) {
    double d = j.get<double>();
    // JSON has no way to write NaN or infinity.
    if (!std::isfinite(d)) return nullptr;
    char buf[64];
    // Narrowing to float first drops the digits that widening added: 0.1f held as a double is
    // 0.10000000149..., but prints as "0.1" and reads back as plain 0.1.
    auto res = std::to_chars(buf, buf + sizeof buf, static_cast<float>(d));
    double back = 0;
    std::from_chars(buf, res.ptr, back);
    return back;
  }
  if (j.is_array()) {
    eng::Json a = eng::Json::array();
    for (auto& e : j) a.push_back(Normalise(e));
    return a;
  }
  if (j.is_object()) {
    eng::Json o = eng::Json::object();
    for (auto& [k, v] : j.items()) o[k] = Normalise(v);
    return o;
  }
  return j;
}

}  // namespace app::sim
