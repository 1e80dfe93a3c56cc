// Where the running program's file is, so that an installed or copied game finds what ships
// beside it (level data, under ../share) without any path of the build machine compiled in.
#pragma once

#include <filesystem>

namespace eng {

// The folder holding the running executable; empty where the system cannot tell (the browser).
std::filesystem::path ExecutableDir();

}  // namespace eng
