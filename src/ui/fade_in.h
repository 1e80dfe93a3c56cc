// Fades a panel in over a moment: every picture and text under it rises from clear to its own
// opacity. Play() is called right after the panel is shown; clicks reach it from the start.
#pragma once

#include <vector>

#include "platform/platform.h"

namespace game {

class FadeIn : public eng::Component {
 public:
  float _duration = 0.45f;  // unscaled seconds

  void Play();
  void Update() override;
  bool fading() const { return _left > 0; }

 private:
  struct Part {
    eng::Ref<eng::Image> image;
    eng::Ref<eng::UIText> text;
    float alpha = 1;
  };
  void Apply(float share);
  std::vector<Part> _parts;
  float _left = 0;
};

}  // namespace game
