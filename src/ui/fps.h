// Developer aid: a smoothed frame rate in a label; asks for up to 300 frames per second.
#pragma once

#include "platform/engine.h"
#include "platform/render.h"

namespace game {

class FPS : public eng::Component {
 public:
  float avgFrameRate = 0;
  eng::Ref<eng::UIText> display_Text;  // scene-set
  float current = 0;

  void Start() override;
  void Update() override;
};

}  // namespace game
