// Which data folder the game reads: an explicit one, else the installed copy, else the build's.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/executable.h"
#include "scenes/data_dir.h"
#include "scenes/data_reader.h"

namespace fs = std::filesystem;

namespace {
// prefix/bin (the executable's folder), with level.json in the folders asked for.
fs::path Tree(const std::string& name, bool installed, bool buildCopy) {
  fs::path root = fs::path(CUBEFALL_TEST_TMP) / "data_dir" / name;
  // Clears what an earlier run left; an old level.json would make a folder count as found when
  // this case wants it absent.
  fs::remove_all(root);
  fs::create_directories(root / "bin");
  auto put = [](const fs::path& d) {
    fs::create_directories(d);
    // The temporary stream closes at the end of the statement, so the file is on disk before the
    // lookup starts.
    std::ofstream(d / "level.json") << "{}";
  };
  if (installed) put(root / "share" / "games" / "cubefall");
  if (buildCopy) put(root / "bin" / "data");
  return root;
}
}  // namespace

// Each row takes away the choice that won before it. The given path wins although both copies
// exist, and the installed copy wins over the build's.
TEST(DataDir, ExplicitThenInstalledThenBuildCopy) {
  struct Case {
    const char* name;
    bool installed, buildCopy;
    const char* given;
    const char* want;  // relative to the tree
  } cases[] = {
      {"given", true, true, "/elsewhere", "/elsewhere"},
      {"both", true, true, "", "share/games/cubefall"},
      {"installed", true, false, "", "share/games/cubefall"},
      {"build", false, true, "", "bin/data"},
  };
  for (const Case& c : cases) {
    fs::path root = Tree(c.name, c.installed, c.buildCopy);
    // An absolute want is compared as it stands. The others are joined to the tree and normalised,
    // because path equality compares the parts as written and would tell "bin/../share" from
    // "share".
    fs::path want = c.want[0] == '/' ? fs::path(c.want) : (root / c.want).lexically_normal();
    EXPECT_EQ(game::FindDataDir(c.given, root / "bin"), want) << c.name;
  }
}

// The error has to name both folders that were tried and the --data option, so a player can see
// how to put it right.
TEST(DataDir, NoneFoundNamesThePlacesLooked) {
  fs::path root = Tree("none", false, false);
  try {
    game::FindDataDir({}, root / "bin");
    FAIL() << "no error";
  } catch (const game::DataError& e) {
    const std::string m = e.what();
    EXPECT_NE(m.find((root / "share" / "games" / "cubefall").string()), std::string::npos) << m;
    EXPECT_NE(m.find((root / "bin" / "data").string()), std::string::npos) << m;
    EXPECT_NE(m.find("--data"), std::string::npos) << m;
  }
}

TEST(DataDir, TheTestProgramFindsTheBuildTreesCopy) {
  // Without a second argument the search starts from the running program's own folder.
  EXPECT_EQ(game::FindDataDir({}), (eng::ExecutableDir() / "data").lexically_normal());
}
