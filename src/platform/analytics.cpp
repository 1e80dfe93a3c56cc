/*
 * Writes analytics events as JSON lines to a local file, and implements the recording service.
 * Design events go to the sink at once, while metrics events wait in a buffer until
 * SendEventsBuffer passes them on in order. When the file fails, the sink closes it and holds
 * lines in memory up to a limit, counting the rest as dropped.
 */
#include "platform/local_analytics.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/safe_file.h"

namespace eng {

// A name that occurs twice in the list keeps its last value.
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

JsonLinesSink::JsonLinesSink(std::filesystem::path file, std::function<void(const std::string&)> warn)
    : file_(std::move(file)), warn_(std::move(warn)) {
  // An empty path is no failure: nothing is opened, and Write then only calls the observer.
  if (file_.empty()) return;
  std::string error;
  fd_ = OpenForAppend(file_, error);
  if (fd_ < 0) Fail(error);
}

JsonLinesSink::~JsonLinesSink() {
  if (fd_ >= 0) ::close(fd_);
}

void JsonLinesSink::Fail(const std::string& why) {
  if (fd_ >= 0) ::close(fd_);
  // Keeps Write from using the closed descriptor and the destructor from closing it again.
  fd_ = -1;
  failed_ = true;
  if (warn_)
    warn_("analytics: " + why + "; events are kept in memory for this session (up to " + std::to_string(kMaxPending) + ")");
}

void JsonLinesSink::Write(const Json& line) {
  if (!file_.empty()) {
    std::string text = JsonText(line, -1, true) + '\n';
    // The message reads errno before Fail closes the file, which could change it. Fail also sets
    // failed_, so the line that could not be written goes into pending_ just below.
    if (fd_ >= 0 && !WriteAll(fd_, text.data(), text.size()))
      Fail("cannot write " + file_.string() + " (" + std::strerror(errno) + ")");
    if (failed_) {
      if (pending_.size() < kMaxPending)
        pending_.push_back(std::move(text));
      else
        ++dropped_;
    }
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
  // Moved out and cleared before the call, so a callback that calls Initialize again can leave a
  // new one pending, and a second CompleteSocialInit does nothing.
  auto cb = std::move(pendingSocial);
  pendingSocial = nullptr;
  if (cb) cb();
}

}  // namespace eng
