// The player's own folders: made private, and the files that moved between them carried over.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace eng {

// Makes `dir` and any missing folder above it with mode 0700, so other users of the machine
// cannot read a player's files; folders that exist are left as they are. False with `error`.
bool MakePrivateDirs(const std::filesystem::path& dir, std::string* error = nullptr);

// Moves each of `names` from `from` into `to` once: a file only in the old place is renamed
// (copied and removed across file systems); when both places hold one, the old lines are added
// to the end of the new file and the old one removed, so no line is lost. Returns one line per
// file moved, and per failure (the old file then stays where it was).
std::vector<std::string> MoveOldFiles(const std::filesystem::path& from, const std::filesystem::path& to,
                                      const std::vector<std::string>& names);

}  // namespace eng
