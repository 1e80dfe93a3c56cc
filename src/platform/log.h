// The log: text lines kept in memory (the most recent ones) for tests, and handed to sinks.
//
// Routine lines (some are written at every volley) are for the log file only; warnings and
// failures are what a person must see, so front ends also send those to stderr or the console.
#pragma once

#include <cstdint>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>

namespace eng {

enum class LogLevel { Info, Warning, Failure };

class LogBuffer {
 public:
  void Write(const std::string& line, LogLevel level = LogLevel::Info);
  void Warning(const std::string& line) { Write(line, LogLevel::Warning); }
  void Failure(const std::string& line) { Write(line, LogLevel::Failure); }
  const std::deque<std::string>& lines() const { return lines_; }
  uint64_t total() const { return total_; }
  void Clear() { lines_.clear(); }
  size_t capacity = 20000;
  // Every line, with its level (the log file).
  std::function<void(const std::string&, LogLevel)> file;
  // Warnings and failures only (stderr, the browser's console).
  std::function<void(const std::string&, LogLevel)> alert;

 private:
  std::deque<std::string> lines_;
  uint64_t total_ = 0;
};

// "warning: ..." / "failure: ..." / the line itself, as a person reads it.
std::string WithLevel(const std::string& line, LogLevel level);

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

// Sends the log's warnings and failures to stderr, and every line to `logFile` if given.
void AttachLogSinks(LogBuffer& log, LogFile* logFile, bool alertsToStderr);

namespace Log {
void Write(const std::string& line);
void Warning(const std::string& line);
void Failure(const std::string& line);
}  // namespace Log

}  // namespace eng
