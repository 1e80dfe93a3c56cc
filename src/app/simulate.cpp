#include "app/simulate.h"

#include <cstdio>
#include <string>
#include <vector>

#include "app/sim/sim_options.h"

namespace app {

int SimulateMain(int argc, char** argv) {
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  sim::ParsedOptions parsed = sim::ParseSimOptions(args);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "cubefall simulate: %s\n", parsed.error.c_str());
    return 2;
  }
  if (parsed.options.help) {
    std::fputs(sim::SimUsage().c_str(), stdout);
    return 0;
  }
  std::fprintf(stderr, "cubefall simulate: the game is not built yet\n");
  return 1;
}

}  // namespace app
