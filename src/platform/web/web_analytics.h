// The analytics services' local implementation for the browser: every line goes to the console
// and to window.cubefall.analytics, where the page (and its tests) can read it.
#pragma once

#include "platform/local_analytics.h"
#include "platform/engine.h"

namespace eng {

class WebAnalytics {
 public:
  WebAnalytics();
  // The engine whose next frame answers the social platform's initialisation.
  void Attach(Engine& e) { engine_ = &e; }
  AnalyticsServices Services() { return {&social_, &gameAnalytics_, &metrics_}; }

 private:
  Engine* engine_ = nullptr;
  JsonLinesSink sink_{""};
  LocalSocialPlatform social_;
  LocalGameAnalytics gameAnalytics_{sink_};
  LocalAppMetrics metrics_{sink_};
};

}  // namespace eng
