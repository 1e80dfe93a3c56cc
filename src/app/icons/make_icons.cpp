// Draws the game's icon at the given sizes, for the install tree and the web app.
//
//   cubefall_icons 'DIR/{N}x{N}/apps/cubefall.png' 16 32 48 256
//   cubefall_icons --maskable 'site/icon-maskable-{N}.png' 512
//
// Every {N} in the pattern becomes the size; missing folders are made.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/icon.h"
#include "app/paths.h"
#include "platform/sdl/icon_png.h"
#include "scenes/look.h"

int main(int argc, char** argv) {
  const bool maskable = argc > 1 && std::string(argv[1]) == "--maskable";
  if (maskable) {
    --argc;
    ++argv;
  }
  if (argc < 3) {
    std::fprintf(stderr, "usage: cubefall_icons [--maskable] PATTERN SIZE...   ({N} in PATTERN becomes the size)\n");
    return 2;
  }
  const std::string font = app::FindFont("");
  if (font.empty()) {
    std::fprintf(stderr, "cubefall_icons: no font found (set CUBEFALL_FONT_PATH)\n");
    return 1;
  }
  game::RegisterLook();
  for (int i = 2; i < argc; ++i) {
    const int n = std::atoi(argv[i]);
    if (n < 8 || n > 4096) {
      std::fprintf(stderr, "cubefall_icons: size '%s' must be 8 to 4096\n", argv[i]);
      return 2;
    }
    std::string path = argv[1];
    for (auto at = path.find("{N}"); at != std::string::npos; at = path.find("{N}"))
      path.replace(at, 3, std::to_string(n));
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::string err;
    if (!eng::SaveClearPng(maskable ? app::MaskableIcon(n) : app::GameIcon(n), font, path, &err)) {
      std::fprintf(stderr, "cubefall_icons: %s\n", err.c_str());
      return 1;
    }
  }
  return 0;
}
