// The log file, rotated by size; log.h attaches it to the log as a sink.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/log.h"

namespace eng {

// Appends lines to a file, keeping it under `limit` bytes: a full file becomes NAME.1 (the
// previous NAME.1 goes), so the log costs at most about twice the limit on disk. The file is
// never opened through a symlink nor taken if it is not a regular file; if it cannot be rotated
// it stops at its cap, and `onStop` hears why once.
class LogFile {
 public:
  static constexpr uintmax_t kDefaultLimit = 1u << 20;
  explicit LogFile(std::filesystem::path path, uintmax_t limit = kDefaultLimit);
  ~LogFile();
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;
  // False once the file could not be opened or written (a log must not stop the game).
  bool Append(const std::string& line, LogLevel level);
  bool ok() const { return !failed_; }
  const std::filesystem::path& path() const { return path_; }
  // Why no more lines are written (empty while they are).
  const std::string& problem() const { return problem_; }
  std::function<void(const std::string&)> onStop;

 private:
  static constexpr size_t kBlock = 8192;
  bool Open();
  bool Flush();
  void Stop(const std::string& why);
  std::filesystem::path path_;
  uintmax_t limit_;
  uintmax_t size_ = 0;
  int fd_ = -1;
  std::string pending_;
  bool failed_ = false;
  std::string problem_;
};

}  // namespace eng
