// The log: text lines kept in memory (the most recent ones) for tests, and handed to sinks.
//
// Routine lines (some are written at every volley) are for the log file only; warnings and
// failures are what a person must see, so front ends also send those to stderr or the console.
#pragma once

#include <cstdint>
#include <deque>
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

class LogFile;

// Sends the log's warnings and failures to stderr, and every line to `logFile` if given.
void AttachLogSinks(LogBuffer& log, LogFile* logFile, bool alertsToStderr);

namespace Log {
void Write(const std::string& line);
void Warning(const std::string& line);
void Failure(const std::string& line);
}  // namespace Log

}  // namespace eng
