/*
 * Picks the level data folder: a given one is returned unchecked, otherwise two places around the
 * executable are tried in order.
 */
#include "scenes/data_dir.h"

#include <system_error>

#include "platform/executable.h"
#include "scenes/data_reader.h"

namespace game {

std::filesystem::path FindDataDir(const std::filesystem::path& given, const std::filesystem::path& exeDir) {
  if (!given.empty()) return given;
  if (exeDir.empty()) throw DataError("no level data folder: the program cannot tell where it is; pass --data DIR");
  // For exeDir /opt/game/bin these are /opt/game/share/games/cubefall and /opt/game/bin/data.
  const std::filesystem::path places[] = {exeDir.parent_path() / "share" / "games" / "cubefall", exeDir / "data"};
  for (const auto& p : places) {
    // With an error code the test does not throw, so a place that cannot be read is passed over.
    std::error_code ec;
    if (std::filesystem::is_regular_file(p / "level.json", ec)) return p.lexically_normal();
  }
  throw DataError("no level data: neither " + places[0].lexically_normal().string() + " nor " +
                  places[1].lexically_normal().string() + " holds a level.json; pass --data DIR");
}

std::filesystem::path FindDataDir(const std::filesystem::path& given) { return FindDataDir(given, eng::ExecutableDir()); }

}  // namespace game
