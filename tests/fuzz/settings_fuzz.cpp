// Any text as the stored settings: defaults for what cannot be read, and a round trip that holds.
#include <cstdlib>

#include "fuzz_main.h"
#include "persistence/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string problems;
  game::Settings s = game::Settings::FromJsonText(fuzz::Text(data, size), &problems);
  std::string again;
  game::Settings t = game::Settings::FromJsonText(s.ToJsonText(), &again);
  if (!again.empty() || t.Sound != s.Sound || t.Vibration != s.Vibration || t.HintShown != s.HintShown) std::abort();
  return 0;
}
