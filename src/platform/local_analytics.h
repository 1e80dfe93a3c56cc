// The analytics services' local implementation: each event becomes one JSON line in a file of
// the save folder (or nowhere), and the social platform answers on a later frame.
#pragma once

#include <filesystem>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/analytics.h"
#include "platform/json.h"

namespace eng {

Json ToJson(const AnalyticsParams& params);

// Appends one JSON object per line: {"service":"metrics","name":...,"params":{...}} for each
// app-metrics event when the buffer is sent, {"service":"design","id":...} for each design event.
// `observer`, if set, sees every line written (the simulation's trace uses it).
// The file is never opened through a symlink nor taken if it is not a regular file. A queue
// that cannot be written says so once through `warn` and keeps the lines in memory, up to
// kMaxPending of them, so a session's events are not dropped in silence.
class JsonLinesSink {
 public:
  static constexpr size_t kMaxPending = 10000;
  explicit JsonLinesSink(std::filesystem::path file, std::function<void(const std::string&)> warn = {});
  ~JsonLinesSink();
  JsonLinesSink(const JsonLinesSink&) = delete;
  JsonLinesSink& operator=(const JsonLinesSink&) = delete;
  void Write(const Json& line);
  std::function<void(const Json&)> observer;
  // Lines that could not reach the file, oldest first, and how many did not fit the bound.
  const std::vector<std::string>& pending() const { return pending_; }
  uint64_t dropped() const { return dropped_; }

 private:
  void Fail(const std::string& why);
  std::filesystem::path file_;
  std::function<void(const std::string&)> warn_;
  int fd_ = -1;
  bool failed_ = false;
  std::vector<std::string> pending_;
  uint64_t dropped_ = 0;
};

// The social platform answers its initialisation on a later frame (through `post`, which the
// engine runs at its next frame); the others only write lines.
class LocalSocialPlatform : public SocialPlatformService {
 public:
  explicit LocalSocialPlatform(std::function<void(std::function<void()>)> post) : post_(std::move(post)) {}
  void Initialize(std::function<void()> onComplete) override;
  int initializeCalls = 0;

 private:
  std::function<void(std::function<void()>)> post_;
};

class LocalGameAnalytics : public GameAnalyticsService {
 public:
  explicit LocalGameAnalytics(JsonLinesSink& sink) : sink_(sink) {}
  void Initialize() override { ++initializeCalls; }
  void NewDesignEvent(const std::string& eventId) override;
  int initializeCalls = 0;

 private:
  JsonLinesSink& sink_;
};

class LocalAppMetrics : public AppMetricsService {
 public:
  explicit LocalAppMetrics(JsonLinesSink& sink) : sink_(sink) {}
  void ReportEvent(const std::string& name, const AnalyticsParams& params) override;
  void SendEventsBuffer() override;
  size_t buffered() const { return buffer_.size(); }

 private:
  JsonLinesSink& sink_;
  std::vector<Json> buffer_;
};

}  // namespace eng
