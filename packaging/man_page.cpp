// Writes the manual page: the hand-written template with each "@OPTIONS mode@" line replaced by
// that mode's options, from the same tables the program reads its command line with.
//
//   cubefall_man_page packaging/cubefall.6.in build/packaging/cubefall.6
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "app/commands.h"
#include "app/sim/sim_options.h"
#include "platform/output_file.h"

namespace {
// The options of `mode` as a roff list; empty when there is no such mode.
std::string OptionsOf(const std::string& mode) {
  if (mode == "cubefall") {
    app::PlayOptions o;
    return app::cli::ManList(app::PlayTable(o));
  }
  if (mode == "screenshot") {
    app::ShotOptions o;
    return app::cli::ManList(app::ShotTable(o));
  }
  if (mode == "simulate") {
    app::sim::SimOptions o;
    return app::cli::ManList(app::sim::SimTable(o));
  }
  return "";
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: cubefall_man_page TEMPLATE OUT\n");
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::fprintf(stderr, "cubefall_man_page: cannot read %s\n", argv[1]);
    return 2;
  }
  std::ostringstream page;
  std::string line;
  const std::string mark = "@OPTIONS ";
  while (std::getline(in, line)) {
    if (line.rfind(mark, 0) == 0 && line.size() > mark.size() && line.back() == '@') {
      const std::string mode = line.substr(mark.size(), line.size() - mark.size() - 1);
      const std::string list = OptionsOf(mode);
      if (list.empty()) {
        std::fprintf(stderr, "cubefall_man_page: %s: no mode '%s'\n", argv[1], mode.c_str());
        return 2;
      }
      page << list;
    } else {
      page << line << '\n';
    }
  }
  std::string error;
  if (!eng::WriteOutputFile(argv[2], page.str(), &error)) {
    std::fprintf(stderr, "cubefall_man_page: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
