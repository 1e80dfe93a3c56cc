// `cubefall simulate ...`: the headless run with a bot. argv[0] is "simulate".
#pragma once

namespace app {
int SimulateMain(int argc, char** argv);
}  // namespace app
