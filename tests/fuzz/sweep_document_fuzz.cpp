// Any bytes as a --merge document or a --compare line: read, summed up and drawn, or refused
// with a message; never a crash, an abort or an endless table.
#include <sstream>

#include "app/sim/data_overrides.h"
#include "app/sim/report.h"
#include "app/sim/sweep.h"
#include "fuzz_main.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = fuzz::Text(data, size);
  eng::Json j = eng::Json::parse(text, nullptr, false);
  std::string error;
  if (auto a = app::sim::Aggregate::FromJson(j, error)) {
    (void)a->Text();
    (void)a->ToJson().dump();
    (void)app::sim::ReportHtml(*a);
    auto merged = app::sim::Aggregate::Merge({*a}, error);
    if (merged) (void)app::sim::Comparison(*a, *merged).Text();
  }
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line))
    if (auto o = app::sim::ParseOverride(line, error)) (void)o->Text();
  return 0;
}
