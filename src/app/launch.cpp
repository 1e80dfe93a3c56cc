/*
 * Gives the entry points one way to start and one way to fail: helpers throw, and Launch turns the
 * exception into a message and an exit code.
 */
#include "app/launch.h"

#include <cstdio>
#include <stdexcept>

#include "app/options.h"
#include "scenes/data_error.h"

namespace app {

Report ToStderr(std::string prefix) {
  return [prefix = std::move(prefix)](const std::string& message) {
    std::fprintf(stderr, "%s%s\n", prefix.c_str(), message.c_str());
  };
}

int Launch(const Report& report, const std::function<int()>& start) {
  try {
    return start();
  } catch (const game::DataError& e) {
    report(e.what());
    // The specific handlers must stay above std::exception: UsageError derives from it and would
    // otherwise exit with 1 instead of 2.
    return kExitBadInput;
  } catch (const UsageError& e) {
    report(e.what());
    return kExitBadInput;
  } catch (const std::exception& e) {
    report(e.what());
    return kExitFailed;
  }
}

std::unique_ptr<game::GameRuntime> StartRuntime(game::RuntimeOptions options, const Resources& found,
                                                eng::KeyValueStore* store, eng::AnalyticsServices* services) {
  // FindResources stored this problem instead of throwing; it surfaces here, inside Launch's try
  // block.
  if (found.dataDir.empty()) throw game::DataError(found.dataProblem);
  options.dataDir = found.dataDir;
  return std::make_unique<game::GameRuntime>(std::move(options), store, services);
}

const std::string& RequireFont(const Resources& found) {
  // A plain runtime_error, so Launch exits with 1.
  if (found.font.empty()) throw std::runtime_error("no font found: install fonts-dejavu-core, or pass --font FILE");
  return found.font;
}

}  // namespace app
