/*
 * Tests output paths before any work is done and works out the default folders from the
 * environment.
 */
#include "app/options.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace app {

void CheckWritable(const std::string& option, const std::string& path) {
  auto refuse = [&](const std::string& why) { throw UsageError(option + ": cannot write " + path + " (" + why + ")"); };
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) refuse("it is a folder");
    // Without O_TRUNC the existing content survives. O_NONBLOCK makes a named pipe with no reader
    // fail at once instead of hanging.
    int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) refuse(std::strerror(errno));
    ::close(fd);
    return;
  }
  // O_EXCL makes sure the file is newly created here, so the unlink below cannot remove one that
  // appeared after the stat.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) refuse(std::strerror(errno));
  ::close(fd);
  ::unlink(path.c_str());
}

std::string DefaultSaveDir() {
  // A relative XDG path is ignored, as the XDG specification asks.
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x == '/') return std::string(x) + "/cubefall";
  if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/cubefall";
  return "";
}

std::string DefaultStateDir() {
  if (const char* x = std::getenv("XDG_STATE_HOME"); x && *x == '/') return std::string(x) + "/cubefall";
  if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/state/cubefall";
  return "";
}

}  // namespace app
