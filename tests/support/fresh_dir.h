// An empty folder of the tests' own, made anew for each use.
#pragma once

#include <filesystem>

namespace testing_support {

inline std::filesystem::path FreshDir(const std::filesystem::path& name) {
  const std::filesystem::path dir = std::filesystem::path(CUBEFALL_TEST_TMP) / name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

}  // namespace testing_support
