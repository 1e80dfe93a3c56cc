// Command-line values shared by the program's modes.
#pragma once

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

// Throws UsageError unless a file can be written at `path`. An existing file is opened for
// writing but left as it is; a new one is made and removed again.
void CheckWritable(const std::string& option, const std::string& path);

// $XDG_DATA_HOME/cubefall, else ~/.local/share/cubefall; empty when neither is known.
std::string DefaultSaveDir();
// Where the log and the analytics queue go: $XDG_STATE_HOME/cubefall, else
// ~/.local/state/cubefall; empty when neither is known.
std::string DefaultStateDir();

}  // namespace app
