// The three outside analytics services, as the game sees them, with a local implementation
// (JSON lines in a file of the save folder) and a recording one for tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/json.h"

namespace eng {

using AnalyticsValue = std::variant<int64_t, std::string>;
using AnalyticsParams = std::vector<std::pair<std::string, AnalyticsValue>>;  // ordered

class SocialPlatformService {
 public:
  virtual ~SocialPlatformService() = default;
  virtual void Initialize(std::function<void()> onComplete) = 0;
};

class GameAnalyticsService {
 public:
  virtual ~GameAnalyticsService() = default;
  virtual void Initialize() = 0;
  virtual void NewDesignEvent(const std::string& eventId) = 0;
};

class AppMetricsService {
 public:
  virtual ~AppMetricsService() = default;
  virtual void ReportEvent(const std::string& name, const AnalyticsParams& params) = 0;
  virtual void SendEventsBuffer() = 0;
};

// What the engine hands the game; appMetrics may be null (client absent).
struct AnalyticsServices {
  SocialPlatformService* social = nullptr;
  GameAnalyticsService* gameAnalytics = nullptr;
  AppMetricsService* appMetrics = nullptr;
};

Json ToJson(const AnalyticsParams& params);

// Appends one JSON object per line: {"service":"metrics","name":...,"params":{...}} for each
// app-metrics event when the buffer is sent, {"service":"design","id":...} for each design event.
// `observer`, if set, sees every line written (the simulation's trace uses it).
class JsonLinesSink {
 public:
  explicit JsonLinesSink(std::filesystem::path file);
  void Write(const Json& line);
  std::function<void(const Json&)> observer;

 private:
  std::filesystem::path file_;
  std::ofstream out_;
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

// Records every call in order, for tests. The social platform's callback is kept until
// CompleteSocialInit() unless autoCompleteSocial is set.
class RecordingAnalytics : public SocialPlatformService, public GameAnalyticsService, public AppMetricsService {
 public:
  struct Call {
    std::string what;  // "social.init", "ga.init", "ga.design", "metrics.event", "metrics.send"
    std::string name;  // design id or event name
    AnalyticsParams params;
  };
  void Initialize(std::function<void()> onComplete) override;
  void Initialize() override { calls.push_back({"ga.init", "", {}}); }
  void NewDesignEvent(const std::string& eventId) override { calls.push_back({"ga.design", eventId, {}}); }
  void ReportEvent(const std::string& name, const AnalyticsParams& params) override {
    calls.push_back({"metrics.event", name, params});
  }
  void SendEventsBuffer() override { calls.push_back({"metrics.send", "", {}}); }
  void CompleteSocialInit();
  AnalyticsServices Services(bool withMetrics = true) {
    return {this, this, withMetrics ? static_cast<AppMetricsService*>(this) : nullptr};
  }

  std::vector<Call> calls;
  bool autoCompleteSocial = false;
  std::function<void()> pendingSocial;
};

}  // namespace eng
