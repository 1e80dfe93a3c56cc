#include "platform/log.h"

#include <system_error>

namespace eng {

void LogBuffer::Write(const std::string& line, LogLevel level) {
  ++total_;
  lines_.push_back(line);
  while (lines_.size() > capacity) lines_.pop_front();
  if (file) file(line, level);
  if (alert && level != LogLevel::Info) alert(line, level);
}

std::string WithLevel(const std::string& line, LogLevel level) {
  switch (level) {
    case LogLevel::Warning: return "warning: " + line;
    case LogLevel::Failure: return "failure: " + line;
    case LogLevel::Info: break;
  }
  return line;
}

LogFile::LogFile(std::filesystem::path path, uintmax_t limit) : path_(std::move(path)), limit_(limit) { Open(); }

LogFile::~LogFile() {
  if (file_) std::fclose(file_);
}

bool LogFile::Open() {
  file_ = std::fopen(path_.c_str(), "ab");
  if (!file_) {
    failed_ = true;
    return false;
  }
  std::error_code ec;
  uintmax_t s = std::filesystem::file_size(path_, ec);
  size_ = ec ? 0 : s;
  return true;
}

bool LogFile::Append(const std::string& line, LogLevel level) {
  if (failed_) return false;
  if (size_ >= limit_) {
    std::fclose(file_);
    file_ = nullptr;
    std::filesystem::path old = path_;
    old += ".1";
    std::error_code ec;
    std::filesystem::rename(path_, old, ec);
    if (!Open()) return false;
  }
  std::string text = WithLevel(line, level);
  text += '\n';
  bool ok = std::fwrite(text.data(), 1, text.size(), file_) == text.size();
  // Routine lines stay buffered; a warning reaches the file at once, as it may be the last line.
  if (level != LogLevel::Info) ok = std::fflush(file_) == 0 && ok;
  size_ += text.size();
  if (!ok) failed_ = true;
  return ok;
}

void AttachLogSinks(LogBuffer& log, LogFile* logFile, bool alertsToStderr) {
  if (logFile) log.file = [logFile](const std::string& line, LogLevel level) { logFile->Append(line, level); };
  if (alertsToStderr)
    log.alert = [](const std::string& line, LogLevel level) {
      std::fprintf(stderr, "cubefall: %s\n", WithLevel(line, level).c_str());
    };
}

}  // namespace eng
