#include "core/trace.h"

namespace game::trace {

namespace {
Sink& TheSink() {
  static Sink s;
  return s;
}
}  // namespace

void SetSink(Sink sink) { TheSink() = std::move(sink); }
bool Enabled() { return static_cast<bool>(TheSink()); }
void Emit(const std::string& event, const eng::Json& fields) {
  if (auto& s = TheSink()) s(event, fields);
}

}  // namespace game::trace
