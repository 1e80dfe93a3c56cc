// Made-up trace records for the tests of what reads the trace.
#pragma once

#include <string>

#include "app/sim/trace_writer.h"

namespace simtest {
inline app::sim::TraceRecord Rec(int level, double time, const std::string& event, eng::Json fields) {
  app::sim::TraceRecord r;
  r.level = level;
  r.time = time;
  r.event = event;
  r.fields = std::move(fields);
  return r;
}
}  // namespace simtest
