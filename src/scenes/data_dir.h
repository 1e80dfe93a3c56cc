// Which level data folder the game reads.
//
// An explicit folder (--data) wins. Otherwise the data that ships with the executable: an
// installed game keeps it in ../share/games/cubefall beside bin/ (or games/), apart from the
// saves in ~/.local/share/cubefall even under the prefix ~/.local, so deleting the saves never
// deletes the game; a build tree keeps it in data/ beside the program. Both are found from where
// the executable is, so a copied install keeps working.
#pragma once

#include <filesystem>

namespace game {

// `given` if not empty, else the first of exeDir/../share/games/cubefall and exeDir/data that holds a
// level.json. Throws DataError naming the places looked at when none does.
std::filesystem::path FindDataDir(const std::filesystem::path& given, const std::filesystem::path& exeDir);
// The same, beside the running executable.
std::filesystem::path FindDataDir(const std::filesystem::path& given);

}  // namespace game
