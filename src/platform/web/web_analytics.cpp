/*
 * Passes each JSON line from the sink to the page and hands the social platform's callbacks to the
 * engine.
 */
#include "platform/web/web_analytics.h"

extern "C" void cf_analytics(const char* line);

namespace eng {

WebAnalytics::WebAnalytics()
    : social_([this](std::function<void()> fn) {
        // Looked up at each call: until Attach sets engine_, a callback runs at once.
        if (engine_)
          engine_->Post(std::move(fn));
        else if (fn)
          fn();
      }) {
  sink_.observer = [](const Json& line) { cf_analytics(JsonText(line).c_str()); };
}

}  // namespace eng
