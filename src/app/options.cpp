#include "app/options.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "app/decimal.h"

namespace app {

Size ParseSize(const std::string& option, const std::string& text) {
  const auto x = text.find_first_of("xX");
  const std::string help = option + " needs WIDTHxHEIGHT in pixels, such as 486x1000; got '" + text + "'";
  if (x == std::string::npos) throw UsageError(help);
  const std::string a = text.substr(0, x), b = text.substr(x + 1);
  if (!IsPlainDecimal(a, false) || !IsPlainDecimal(b, false)) throw UsageError(help);
  auto w = ParseDecimal<int>(a), h = ParseDecimal<int>(b);
  if (!w || !h || *w < 1 || *h < 1 || *w > kMaxSide || *h > kMaxSide)
    throw UsageError(option + ": each side must be between 1 and " + std::to_string(kMaxSide) + "; got '" + text + "'");
  return {*w, *h};
}

uint64_t ParseSeed(const std::string& option, const std::string& text) {
  if (!IsPlainDecimal(text, false)) throw UsageError(option + " needs a whole number of 0 or more; got '" + text + "'");
  auto v = ParseDecimal<uint64_t>(text);
  if (!v) throw UsageError(option + " is too large (at most 18446744073709551615); got '" + text + "'");
  return *v;
}

double ParseSeconds(const std::string& option, const std::string& text) {
  auto v = ParseDecimal<double>(text);
  if (!v || *v > 86400) throw UsageError(option + " needs a number of seconds from 0 to 86400, such as 2.5; got '" + text + "'");
  return *v;
}

void CheckWritable(const std::string& option, const std::string& path) {
  auto refuse = [&](const std::string& why) { throw UsageError(option + ": cannot write " + path + " (" + why + ")"); };
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) refuse("it is a folder");
    int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) refuse(std::strerror(errno));
    ::close(fd);
    return;
  }
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) refuse(std::strerror(errno));
  ::close(fd);
  ::unlink(path.c_str());
}

std::string DefaultSaveDir() {
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x == '/') return std::string(x) + "/cubefall";
  if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/cubefall";
  return "";
}

std::string DefaultStateDir() {
  if (const char* x = std::getenv("XDG_STATE_HOME"); x && *x == '/') return std::string(x) + "/cubefall";
  if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/state/cubefall";
  return "";
}

std::string Args::Next() {
  inlineValue_.reset();
  std::string w = argv_[i_++];
  if (w.rfind("--", 0) == 0) {
    auto eq = w.find('=');
    if (eq != std::string::npos) {
      inlineValue_ = w.substr(eq + 1);
      w = w.substr(0, eq);
    }
  }
  return w;
}

std::string Args::Value(const std::string& option) {
  std::string v;
  if (inlineValue_) {
    v = *inlineValue_;
    inlineValue_.reset();
  } else {
    if (i_ >= argc_) throw UsageError(option + " needs a value");
    v = argv_[i_++];
  }
  // An empty value is a mistake (an unset shell variable), not a wish for the default.
  if (v.empty()) throw UsageError(option + " needs a value, and it is empty");
  return v;
}

bool Args::Flag(const std::string& option) {
  if (inlineValue_) throw UsageError(option + " takes no value; got '" + option + "=" + *inlineValue_ + "'");
  return true;
}

}  // namespace app
