// The log: text lines kept in memory (the most recent ones) for tests, optionally echoed.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>

namespace eng {

class LogBuffer {
 public:
  void Write(const std::string& line);
  const std::deque<std::string>& lines() const { return lines_; }
  uint64_t total() const { return total_; }
  void Clear() { lines_.clear(); }
  size_t capacity = 20000;
  std::function<void(const std::string&)> echo;  // e.g. to stderr

 private:
  std::deque<std::string> lines_;
  uint64_t total_ = 0;
};

namespace Log {
void Write(const std::string& line);
}  // namespace Log

}  // namespace eng
