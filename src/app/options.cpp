#include "app/options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace app {

namespace {
bool AllDigits(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}
}  // namespace

Size ParseSize(const std::string& option, const std::string& text) {
  const auto x = text.find_first_of("xX");
  const std::string help = option + " needs WIDTHxHEIGHT in pixels, such as 486x1000; got '" + text + "'";
  if (x == std::string::npos) throw UsageError(help);
  const std::string a = text.substr(0, x), b = text.substr(x + 1);
  if (!AllDigits(a) || !AllDigits(b) || a.size() > 5 || b.size() > 5) throw UsageError(help);
  Size s{std::stoi(a), std::stoi(b)};
  if (s.w < 1 || s.h < 1 || s.w > 16384 || s.h > 16384)
    throw UsageError(option + ": each side must be between 1 and 16384; got '" + text + "'");
  return s;
}

uint64_t ParseSeed(const std::string& option, const std::string& text) {
  if (!AllDigits(text)) throw UsageError(option + " needs a whole number of 0 or more; got '" + text + "'");
  errno = 0;
  unsigned long long v = std::strtoull(text.c_str(), nullptr, 10);
  if (errno == ERANGE) throw UsageError(option + " is too large (at most 18446744073709551615); got '" + text + "'");
  return static_cast<uint64_t>(v);
}

double ParseSeconds(const std::string& option, const std::string& text) {
  char* end = nullptr;
  errno = 0;
  double v = text.empty() ? NAN : std::strtod(text.c_str(), &end);
  if (text.empty() || *end != '\0' || errno == ERANGE || !std::isfinite(v) || v < 0 || v > 86400)
    throw UsageError(option + " needs a number of seconds from 0 to 86400; got '" + text + "'");
  return v;
}

std::string DefaultSaveDir() {
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x == '/') return std::string(x) + "/cubefall";
  if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/cubefall";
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
  if (inlineValue_) {
    std::string v = *inlineValue_;
    inlineValue_.reset();
    return v;
  }
  if (i_ >= argc_) throw UsageError(option + " needs a value");
  return argv_[i_++];
}

}  // namespace app
