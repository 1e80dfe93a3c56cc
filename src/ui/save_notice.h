// A small line on the menu and the end panels while progress cannot be saved. It blocks
// nothing: play goes on with the record in memory, and the line goes once a save succeeds.
// While saves succeed it shows the store's notice, if any (a store that was set aside).
#pragma once

#include <string>

#include "platform/engine.h"
#include "platform/render.h"

namespace game {

class SaveNotice : public eng::Component {
 public:
  static inline const std::string Prefix = "Progress cannot be saved: ";
  eng::Ref<eng::UIText> text;  // scene-set

  void Start() override { Update(); }
  void Update() override;
};

}  // namespace game
