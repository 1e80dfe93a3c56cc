// The log: text lines kept in memory (the most recent ones) for tests, and handed to sinks.
//
// Routine lines (some are written at every volley) are for the log file only; warnings and
// failures are what a person must see, so front ends also send those to stderr or the console.
#pragma once

#include <charconv>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogLevel { Info, Warning, Failure };

class LogBuffer {
 public:
  void Write(const std::string& line, LogLevel level = LogLevel::Info);
  void Warning(const std::string& line) { Write(line, LogLevel::Warning); }
  void Failure(const std::string& line) { Write(line, LogLevel::Failure); }
  // The kept lines, oldest first (a copy: for tests and reports).
  std::deque<std::string> lines() const;
  uint64_t total() const { return total_; }
  void Clear() {
    ring_.clear();
    head_ = 0;
  }
  size_t capacity = 20000;
  // Every line, with its level (the log file).
  std::function<void(const std::string&, LogLevel)> file;
  // Warnings and failures only (stderr, the browser's console).
  std::function<void(const std::string&, LogLevel)> alert;

 private:
  // The last `capacity` lines in a ring whose oldest is at head_: once full, a new line is
  // written into the oldest one's string, so a full log writes without allocating once its
  // strings have grown to the lines it keeps.
  std::vector<std::string> ring_;
  size_t head_ = 0;
  uint64_t total_ = 0;
};

// "warning: ..." / "failure: ..." / the line itself, as a person reads it.
std::string WithLevel(const std::string& line, LogLevel level);

class LogFile;

// Sends the log's warnings and failures to stderr, and every line to `logFile` if given.
void AttachLogSinks(LogBuffer& log, LogFile* logFile, bool alertsToStderr);

// `text` followed by `number` in decimal, written into `into` (kept by the caller, so a line
// written at every volley needs no new string once it has grown).
template <class N> const std::string& LogLine(std::string& into, std::string_view text, N number) {
  char digits[24];
  auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  into.assign(text);
  into.append(digits, end);
  return into;
}

namespace Log {
void Write(const std::string& line);
void Warning(const std::string& line);
void Failure(const std::string& line);
}  // namespace Log

}  // namespace eng
