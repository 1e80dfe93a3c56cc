// Any bytes as a command line (one word a line) for every mode: read, or refused with a message
// that is printable text; never a crash or an abort.
#include <cstdlib>

#include "app/cli.h"
#include "app/commands.h"
#include "app/sim/sim_options.h"
#include "fuzz_main.h"

namespace {
// Valid UTF-8 with no control character: what a terminal can be given safely.
bool PrintableText(const std::string& s) {
  for (size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x20 || c == 0x7F) return false;
    if (c < 0x80) continue;
    const size_t n = (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n - 1;
  }
  return true;
}

template <class Options, class Table>
void ReadWith(const app::cli::Command& c, Table table, const std::vector<std::string>& words) {
  Options o;
  const app::cli::Parsed p = app::cli::Parse(table(o), words);
  if (!PrintableText(app::cli::Explained(c, p.error))) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = fuzz::Text(data, size);
  std::vector<std::string> words;
  for (size_t start = 0; start <= text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    words.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  ReadWith<app::PlayOptions>(app::PlayCommand(), app::PlayTable, words);
  ReadWith<app::ShotOptions>(app::ShotCommand(), app::ShotTable, words);
  const app::sim::ParsedOptions sim = app::sim::ParseSimOptions(words);
  if (!PrintableText(app::cli::Explained(app::sim::SimCommand(), sim.error))) std::abort();
  return 0;
}
