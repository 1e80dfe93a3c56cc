/*
 * Initialises whichever services are present and turns each level event into a report for each
 * analytics service. The social service's completion callback ties this to the start-up gate: it
 * sets the flag that SceneLoader waits on.
 */
#include "startup/analytics.h"

#include "core/trace.h"
#include "platform/engine.h"
#include "startup/scene_loader.h"

namespace game {

void Analytics::Awake() {
  engine().DontDestroyOnLoad(gameObject());
  auto& services = engine().analytics();
  if (services.social)
    services.social->Initialize([] {
      // The start-up scene may already be gone (the gate timed out); then nothing waits.
      if (SceneLoader* loader = SceneLoader::Instance()) loader->SetInitFlag(SceneLoader::InitSDKFlag::Facebook);
    });
  if (services.gameAnalytics) services.gameAnalytics->Initialize();
}

void Analytics::LevelEvent(int levelID, LevelState state) {
  auto& services = engine().analytics();
  const std::string name = LevelStateName(state);
  eng::AnalyticsParams params = {{"levelID", int64_t{levelID}}, {"state", name}};
  if (services.appMetrics) {
    services.appMetrics->ReportEvent("level", params);
    services.appMetrics->SendEventsBuffer();
  }
  // For level 3 the id is "level:3:" followed by the state name, while appMetrics gets the same
  // two values as separate parameters.
  const std::string id = "level:" + std::to_string(levelID) + ":" + name;
  if (services.gameAnalytics) services.gameAnalytics->NewDesignEvent(id);
}

}  // namespace game
