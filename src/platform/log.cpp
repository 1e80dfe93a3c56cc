#include "platform/log_file.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/safe_file.h"

namespace eng {

void LogBuffer::Write(const std::string& line, LogLevel level) {
  ++total_;
  if (ring_.size() != capacity && head_ != 0) {
    // The capacity changed since the ring filled: oldest first again.
    std::rotate(ring_.begin(), ring_.begin() + static_cast<std::ptrdiff_t>(head_), ring_.end());
    head_ = 0;
  }
  if (ring_.size() > capacity) ring_.erase(ring_.begin(), ring_.begin() + static_cast<std::ptrdiff_t>(ring_.size() - capacity));
  if (ring_.size() < capacity) {
    // Room for a longer line later, so a slot written over is seldom grown.
    std::string slot;
    slot.reserve(std::max<size_t>(line.size(), 80));
    slot.assign(line);
    ring_.push_back(std::move(slot));
  } else if (capacity > 0) {
    ring_[head_].assign(line);
    head_ = (head_ + 1) % ring_.size();
  }
  if (file) file(line, level);
  if (alert && level != LogLevel::Info) alert(line, level);
}

std::deque<std::string> LogBuffer::lines() const {
  std::deque<std::string> out;
  for (size_t k = 0; k < ring_.size(); ++k) out.push_back(ring_[(head_ + k) % ring_.size()]);
  return out;
}

std::string WithLevel(const std::string& line, LogLevel level) {
  switch (level) {
    case LogLevel::Warning: return "warning: " + line;
    case LogLevel::Failure: return "failure: " + line;
    case LogLevel::Info: break;
  }
  return line;
}

LogFile::LogFile(std::filesystem::path path, uintmax_t limit) : path_(std::move(path)), limit_(limit) {
  if (!Open()) failed_ = true;
}

LogFile::~LogFile() {
  Flush();
  if (fd_ >= 0) ::close(fd_);
}

bool LogFile::Flush() {
  if (failed_ || pending_.empty()) return !failed_;
  bool ok = WriteAll(fd_, pending_.data(), pending_.size());
  pending_.clear();
  if (!ok) Stop("cannot write the log " + path_.string() + " (" + std::strerror(errno) + ")");
  return ok;
}

bool LogFile::Open() {
  fd_ = OpenForAppend(path_, problem_, &size_);
  return fd_ >= 0;
}

void LogFile::Stop(const std::string& why) {
  failed_ = true;
  problem_ = why;
  if (onStop) onStop(why);
}

bool LogFile::Append(const std::string& line, LogLevel level) {
  if (failed_) return false;
  std::string text = WithLevel(line, level);
  text += '\n';
  if (size_ + text.size() > limit_ && size_ > 0) {
    if (!Flush()) return false;
    ::close(fd_);
    fd_ = -1;
    std::filesystem::path old = path_;
    old += ".1";
    std::error_code ec;
    std::filesystem::rename(path_, old, ec);
    if (ec) {
      // The file stays at its cap rather than growing without end.
      Stop("the log " + path_.string() + " is full and could not become " + old.filename().string() + " (" + ec.message() +
           "); no more lines are written to it");
      return false;
    }
    if (!Open()) {
      Stop("the log could not be started again: " + problem_);
      return false;
    }
  }
  size_ += text.size();
  pending_ += text;
  // Routine lines are written in blocks; a warning reaches the file at once, as it may be the last line.
  if (level != LogLevel::Info || pending_.size() >= kBlock) return Flush();
  return true;
}

void AttachLogSinks(LogBuffer& log, LogFile* logFile, bool alertsToStderr) {
  if (logFile) {
    log.file = [logFile](const std::string& line, LogLevel level) { logFile->Append(line, level); };
    // Said once, where a person sees it: the file itself cannot take the line.
    logFile->onStop = [&log](const std::string& why) {
      if (log.alert) log.alert(why, LogLevel::Warning);
    };
  }
  if (alertsToStderr)
    log.alert = [](const std::string& line, LogLevel level) {
      std::fprintf(stderr, "cubefall: %s\n", WithLevel(line, level).c_str());
    };
}

}  // namespace eng
