// The crowd: a bouncing, walled late game, the hardest moment the benchmarks know. The level
// data frozen in bench/crowd/data (so tuning data/ never moves the scene, here or in a peer built
// from an older tree) with bench/crowd/overrides.txt written over it and bench/crowd/walls.json
// as both wave lists (dense red walls with a lane), played at a late level with every debug
// upgrade. The copy is made by the simulation's own override code, so the game's loader checks it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/sim/data_overrides.h"

namespace crowd {

// Nobody hears a benchmark: no sounds are made, as in the simulation (an older tree built as a
// peer has no such option, and makes them).
template <class Options> void Silent(Options& o) {
  if constexpr (requires { o.sounds; }) o.sounds = false;
}

// Pressed once play has begun: turrets, side and front bullets, the fastest fire and bouncing.
inline const char* const kKeys = "66666666111111111112222222333333333335";
// The save the crowd is played from: a late level, fire rate bought.
inline const char* const kSave = R"({"DamageGrade":0,"SpawnRateGrade":8,"BestScore":0,"Coins":0,"Level":60})";

// The crowded copy of the frozen data in a new temporary folder; "" and `error` set when it
// cannot be made.
inline std::filesystem::path Data(std::string& error) {
  namespace fs = std::filesystem;
  const fs::path bench = CUBEFALL_BENCH_DIR;
  const fs::path base = bench / "crowd/data";
  const fs::path root = fs::temp_directory_path() / ("cubefall-crowd-" + std::to_string(::getpid()));
  std::error_code ec;
  fs::remove_all(root, ec);
  fs::create_directories(root / "out", ec);
  fs::copy(base, root / "in", fs::copy_options::recursive, ec);
  for (const char* f : {"patterns/easy.json", "patterns/normal.json"})
    if (!ec) fs::copy_file(bench / "crowd/walls.json", root / "in" / f, fs::copy_options::overwrite_existing, ec);
  if (ec) {
    error = "cannot copy the level data: " + ec.message();
    return {};
  }
  auto overrides = app::sim::ReadOverrideFile(bench / "crowd/overrides.txt", error);
  if (!overrides) return {};
  error = app::sim::WriteOverriddenData(root / "in", *overrides, root / "out");
  if (!error.empty()) return {};
  return root / "out";
}

// Removes what Data made.
inline void Remove(const std::filesystem::path& data) {
  std::error_code ec;
  if (!data.empty()) std::filesystem::remove_all(data.parent_path(), ec);
}

}  // namespace crowd
