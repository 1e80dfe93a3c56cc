// How every entry point starts the game (window, screenshot, simulation, browser): its own
// options are read, then the level data (and the font, where text is drawn) are found, then the
// runtime is built on them. Whatever goes wrong on the way ends in one message and one exit code.
//
//   return Launch(ToStderr("cubefall: "), [&] {
//     Resources found = FindResources(o.dataDir, o.fontPath, true);
//     auto rt = StartRuntime(ro, found);   // throws DataError on missing or bad level data
//     ...; return 0;
//   });
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/paths.h"
#include "scenes/runtime.h"

namespace app {

// Exit codes: a bad command line or bad level data (nothing started), any other failure.
constexpr int kExitBadInput = 2;
constexpr int kExitFailed = 1;

using Report = std::function<void(const std::string& message)>;
// Prints "<prefix>message" on standard error.
Report ToStderr(std::string prefix);

// Runs `start` and gives its exit code. Bad level data and bad command-line values are reported
// and give kExitBadInput; any other exception is reported and gives kExitFailed.
int Launch(const Report& report, const std::function<int()>& start);

// The runtime on the level data that was found; throws game::DataError when there is none, or
// when it is bad.
std::unique_ptr<game::GameRuntime> StartRuntime(game::RuntimeOptions options, const Resources& found,
                                                eng::KeyValueStore* store = nullptr,
                                                eng::AnalyticsServices* services = nullptr);

// The font that was found, or a failure that says how to get one.
const std::string& RequireFont(const Resources& found);

}  // namespace app
