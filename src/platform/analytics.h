// The three outside analytics services, as the game sees them, and a recording one for tests.
// The local implementation (JSON lines in a file of the save folder) is in local_analytics.h.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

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
