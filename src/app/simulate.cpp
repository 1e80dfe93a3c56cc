#include "app/simulate.h"

#include <cstdio>

namespace app {
int SimulateMain(int, char**) {
  std::fprintf(stderr, "simulate: not available yet\n");
  return 1;
}
}  // namespace app
