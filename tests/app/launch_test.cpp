/*
 * Checks how app::Launch turns the end of a start function into an exit code and a report, and
 * that StartRuntime refuses to run without level data. The second test calls StartRuntime
 * directly, so it sees the exception that Launch would otherwise turn into a message.
 */
#include "app/launch.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "app/options.h"
#include "scenes/data_error.h"

namespace {

TEST(Launch, EveryFailureIsOneMessageAndItsExitCode) {
  struct Case {
    const char* name;
    std::function<int()> start;
    int code;
    std::string message;  // empty: nothing reported
  };
  const Case cases[] = {
      {"runs", [] { return 0; }, 0, ""},
      {"its own code", [] { return 1; }, 1, ""},
      {"bad data", []() -> int { throw game::DataError("level.json: field 'x': missing"); }, 2,
       "level.json: field 'x': missing"},
      {"bad option", []() -> int { throw app::UsageError("--seed needs a whole number"); }, 2,
       "--seed needs a whole number"},
      {"other failure", []() -> int { throw std::runtime_error("no window"); }, 1, "no window"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> said;
    int rc = app::Launch([&](const std::string& m) { said.push_back(m); }, c.start);
    EXPECT_EQ(rc, c.code) << c.name;
    if (c.message.empty())
      EXPECT_TRUE(said.empty()) << c.name;
    else
      EXPECT_EQ(said, std::vector<std::string>{c.message}) << c.name;
  }
}

TEST(Launch, NoLevelDataStopsBeforeTheRuntimeIsBuilt) {
  app::Resources none;
  none.dataProblem = "no level data: pass --data DIR";
  try {
    app::StartRuntime({}, none);
    // FAIL returns from the test here, so a missing exception does not reach the code below.
    FAIL() << "started without data";
  } catch (const game::DataError& e) {
    EXPECT_STREQ(e.what(), "no level data: pass --data DIR");
  }
  app::Resources found;
  found.dataDir = CUBEFALL_DATA_DIR;
  // The same empty options start once data is found, so the refusal above came from the data
  // problem alone.
  EXPECT_EQ(app::StartRuntime({}, found)->options().dataDir, found.dataDir);
}

}  // namespace
