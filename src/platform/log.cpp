#include "platform/log.h"

namespace eng {

void LogBuffer::Write(const std::string& line) {
  ++total_;
  lines_.push_back(line);
  while (lines_.size() > capacity) lines_.pop_front();
  if (echo) echo(line);
}

}  // namespace eng
