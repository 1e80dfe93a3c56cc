// PLAY AGAIN and NEXT LEVEL: the same road as MAIN MENU then START. The end panel reloads the
// scene as MAIN MENU does and leaves this behind on an object kept across the load; once the
// old scene is gone and the new menu has settled (its camera zoom over, as a player would wait),
// it presses the new menu's START and removes itself. So the record, the analytics reports and
// the level played are exactly those of the longer way.
#pragma once

#include "platform/engine.h"
#include "platform/render.h"

namespace game {

class QuickStart : public eng::Component {
 public:
  // Reloads the active scene and starts a level in it.
  static void Begin(eng::Engine& engine, const eng::Component& fromOldScene);

  void Update() override;

 private:
  eng::Ref<const eng::Component> _old;  // gone once the reload has happened
};

}  // namespace game
