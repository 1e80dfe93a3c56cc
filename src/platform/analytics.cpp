#include "platform/local_analytics.h"

namespace eng {

Json ToJson(const AnalyticsParams& params) {
  Json j = Json::object();
  for (auto& [k, v] : params) {
    if (std::holds_alternative<int64_t>(v))
      j[k] = std::get<int64_t>(v);
    else
      j[k] = std::get<std::string>(v);
  }
  return j;
}

JsonLinesSink::JsonLinesSink(std::filesystem::path file) : file_(std::move(file)) {
  if (!file_.empty()) out_.open(file_, std::ios::app);
}

void JsonLinesSink::Write(const Json& line) {
  if (out_) {
    out_ << line.dump() << '\n';
    out_.flush();
  }
  if (observer) observer(line);
}

void LocalSocialPlatform::Initialize(std::function<void()> onComplete) {
  ++initializeCalls;
  if (post_)
    post_(std::move(onComplete));
  else if (onComplete)
    onComplete();
}

void LocalGameAnalytics::NewDesignEvent(const std::string& eventId) {
  Json j = Json::object();
  j["service"] = "design";
  j["id"] = eventId;
  sink_.Write(j);
}

void LocalAppMetrics::ReportEvent(const std::string& name, const AnalyticsParams& params) {
  Json j = Json::object();
  j["service"] = "metrics";
  j["name"] = name;
  j["params"] = ToJson(params);
  buffer_.push_back(std::move(j));
}

void LocalAppMetrics::SendEventsBuffer() {
  for (auto& j : buffer_) sink_.Write(j);
  buffer_.clear();
}

void RecordingAnalytics::Initialize(std::function<void()> onComplete) {
  calls.push_back({"social.init", "", {}});
  if (autoCompleteSocial) {
    if (onComplete) onComplete();
  } else {
    pendingSocial = std::move(onComplete);
  }
}

void RecordingAnalytics::CompleteSocialInit() {
  auto cb = std::move(pendingSocial);
  pendingSocial = nullptr;
  if (cb) cb();
}

}  // namespace eng
