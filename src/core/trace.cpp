/*
 * Passes reported events to one replaceable sink and turns their fields into JSON.
 */
#include "core/trace.h"

#include "core/trace_json.h"

namespace game::trace {

namespace {
// Built on first use, so a sink can be set even during static initialisation.
Sink& TheSink() {
  static Sink s;
  return s;
}
}  // namespace

void SetSink(Sink sink) { TheSink() = std::move(sink); }
bool Enabled() { return static_cast<bool>(TheSink()); }
void Emit(const std::string& event, const Fields& fields) {
  if (auto& s = TheSink()) s(event, fields);
}

eng::Json ToJson(const Fields& fields) {
  eng::Json j = eng::Json::object();
  for (const auto& [name, value] : fields)
    std::visit([&, &key = name](const auto& v) { j[key] = v; }, value.v);
  return j;
}

}  // namespace game::trace
