// Variants of the level data without editing its files: `--set PATH=VALUE` changes one value
// for the run. The data folder is copied, the values are written into the copy, and the copy is
// read by the game's own loader, so an override is checked exactly as the files are.
//
// PATH names a value of level.json ("enemies.speed", "level.bonusPoints[0][1]"), or of
// player.json or ui.json when it starts with "player." or "ui." ("player.turretPoints").
// VALUE is JSON ("2.2", "[[0.1, 0.5]]", "\"#36D1DC\""); text that is not JSON is taken as a
// string, so --set walls.bounceColor=#36D1DC works too.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/json.h"

namespace app::sim {

struct DataOverride {
  std::string path;   // as given
  eng::Json value;
  std::string Text() const { return path + "=" + eng::JsonText(value); }
};

// A --compare file, and a data file an override is written into, are small.
constexpr uintmax_t kMaxOverrideFile = uintmax_t{1} << 20;

// "PATH=VALUE"; nullopt and `error` when it is not of that form, or not UTF-8 text.
std::optional<DataOverride> ParseOverride(const std::string& text, std::string& error);
// The lines of a --compare file: one PATH=VALUE a line; blank lines and lines starting with '#'
// are skipped. `error` names the file and line of a bad one.
std::optional<std::vector<DataOverride>> ReadOverrideFile(const std::filesystem::path& file, std::string& error);

// Copies `dataDir` into `into` (an empty folder), writes `overrides` into the copy's files and
// loads the copy with the game's loader. Returns "" or what is wrong: a path that names no value
// of the data, or a value the loader refuses (named as the loader names it).
std::string WriteOverriddenData(const std::filesystem::path& dataDir, const std::vector<DataOverride>& overrides,
                                const std::filesystem::path& into);

}  // namespace app::sim
