// cubefall: the program. Until the game's scenes exist it prints its version.
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--help") == 0) {
      std::printf("usage: cubefall [--help]\n");
      return 0;
    }
  std::printf("cubefall %s\n", CUBEFALL_VERSION);
  return 0;
}
