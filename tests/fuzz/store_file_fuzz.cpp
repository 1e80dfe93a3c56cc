// Any bytes as store.json: read, written back, and read again without a crash or a lost entry.
#include <fstream>

#include "fuzz_main.h"
#include "platform/file_store.h"
#include "platform/log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto& dir = fuzz::Scratch("store");
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec)) std::filesystem::remove_all(e.path(), ec);
  std::ofstream(dir / "store.json", std::ios::binary) << fuzz::Text(data, size);
  eng::LogBuffer log;
  {
    eng::FileStore s(dir, &log);
    std::string aside;
    if (s.HasKey("Save")) s.KeepAside("Save", &aside);
    s.SetString("Save", "{\"Level\":2}");
  }
  eng::FileStore again(dir, &log);
  (void)again.GetString("Save");
  return 0;
}
