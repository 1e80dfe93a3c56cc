/*
 * Follows the Linux link to the running executable; a failed read or another platform gives an
 * empty path.
 */
#include "platform/executable.h"

#include <system_error>

namespace eng {

std::filesystem::path ExecutableDir() {
#if defined(__linux__)
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) return exe.parent_path();
#endif
  return {};
}

}  // namespace eng
