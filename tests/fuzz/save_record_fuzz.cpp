// Any text as the stored record: always a usable record, and a sound one reads back as written.
#include <cstdlib>

#include "fuzz_main.h"
#include "persistence/save.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto read = game::Save::FromJsonText(fuzz::Text(data, size));
  auto back = game::Save::FromJsonText(read.record.ToJsonText());
  if (!back.problems.empty() || !(back.record == read.record)) std::abort();
  return 0;
}
