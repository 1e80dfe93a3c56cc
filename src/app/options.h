// Command-line values shared by the program's modes, and their checked parsing.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>

namespace app {

// A bad command-line value; the program prints the message and exits with code 2.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Size {
  int w = 0, h = 0;
};

// The largest picture or window side, in pixels: 8192x8192 is 256 MB of pixels already.
constexpr int kMaxSide = 8192;

// Numbers are plain decimal (see decimal.h).
// "486x1000" (also "486X1000"); each side 1..kMaxSide.
Size ParseSize(const std::string& option, const std::string& text);
// A whole number 0..2^64-1, digits only.
uint64_t ParseSeed(const std::string& option, const std::string& text);
// A number of seconds from 0 to a day, such as 2 or 2.5.
double ParseSeconds(const std::string& option, const std::string& text);
// Throws UsageError unless a file can be written at `path`. An existing file is opened for
// writing but left as it is; a new one is made and removed again.
void CheckWritable(const std::string& option, const std::string& path);

// $XDG_DATA_HOME/cubefall, else ~/.local/share/cubefall; empty when neither is known.
std::string DefaultSaveDir();
// Where the log and the analytics queue go: $XDG_STATE_HOME/cubefall, else
// ~/.local/state/cubefall; empty when neither is known.
std::string DefaultStateDir();

// Fills `o` by `parse()`. Returns the exit code when the program should stop here: 2 after a
// bad value (message on stderr), 0 after --help (usage on stdout, when o.help is set).
template <class Options, class Parse>
std::optional<int> ReadOptions(Options& o, Parse parse, const char* usage) {
  try {
    o = parse();
  } catch (const UsageError& e) {
    std::fprintf(stderr, "cubefall: %s\n", e.what());
    return 2;
  }
  if (o.help) {
    std::fputs(usage, stdout);
    return 0;
  }
  return std::nullopt;
}

// Walks argv with "--name VALUE" and "--name=VALUE" forms.
class Args {
 public:
  Args(int argc, char** argv, int first) : argc_(argc), argv_(argv), i_(first) {}
  bool Done() const { return i_ >= argc_; }
  // The next word; when it is "--name=value", the value is kept for Value().
  std::string Next();
  // The value of the option just read; throws UsageError if there is none or it is empty.
  std::string Value(const std::string& option);
  // True, for an option that takes no value; throws UsageError for "--debug=1".
  bool Flag(const std::string& option);

 private:
  int argc_;
  char** argv_;
  int i_;
  std::optional<std::string> inlineValue_;
};

}  // namespace app
