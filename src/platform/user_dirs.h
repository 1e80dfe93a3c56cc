// The player's own folders: made private, and the files that moved between them carried over.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace eng {

// Makes `dir` and any missing folder above it with mode 0700, so other users of the machine
// cannot read a player's files; folders that exist are left as they are. False with `error`.
bool MakePrivateDirs(const std::filesystem::path& dir, std::string* error = nullptr);

// An older version made the game's folders 0755 and its files 0644. A folder `dir` that others
// can still enter is made 0700, and the files in it whose names begin with one of `prefixes`
// lose their group and other bits; a folder already private is left alone, so the files are
// tightened once and a mode the player gives one later stays. Returns a line per change.
std::vector<std::string> TightenOldModes(const std::filesystem::path& dir, const std::vector<std::string>& prefixes);

// Moves each of `names` from `from` into `to` once: a file only in the old place is renamed
// (copied and removed across file systems); when both places hold one, the old lines are added
// to the end of the new file and the old one removed, so no line is lost. Returns one line per
// file moved, and per failure (the old file then stays where it was).
std::vector<std::string> MoveOldFiles(const std::filesystem::path& from, const std::filesystem::path& to,
                                      const std::vector<std::string>& names);

}  // namespace eng
