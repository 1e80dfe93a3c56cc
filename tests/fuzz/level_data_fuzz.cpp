// Any bytes in place of one of the level data's files: loaded, or refused with a DataError.
// The first byte picks the file, the rest is its text.
#include <fstream>

#include "fuzz_main.h"
#include "scenes/data_error.h"
#include "scenes/game_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const char* files[] = {"level.json", "player.json", "ui.json", "patterns/easy.json", "patterns/boss_sphere.json"};
  const auto& dir = fuzz::Scratch("data");
  static bool copied = false;
  if (!copied) {
    std::filesystem::copy(CUBEFALL_DATA_DIR, dir / "data", std::filesystem::copy_options::recursive);
    copied = true;
  }
  if (size == 0) return 0;
  const std::filesystem::path file = dir / "data" / files[data[0] % 5];
  std::filesystem::path saved = file;
  saved += ".orig";
  std::error_code ec;
  if (!std::filesystem::exists(saved)) std::filesystem::copy_file(file, saved, ec);
  std::ofstream(file, std::ios::binary | std::ios::trunc) << fuzz::Text(data + 1, size - 1);
  try {
    game::LoadGameData(dir / "data");
  } catch (const game::DataError&) {
  }
  std::filesystem::copy_file(saved, file, std::filesystem::copy_options::overwrite_existing, ec);
  return 0;
}
