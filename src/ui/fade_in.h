// Brings a panel in: it may first wait (while a boss's burst or the ship's plays), then every
// picture and text under it rises from clear to its own opacity and its card grows into place.
// Play() is called right after the panel is shown. While it waits, a clear shield over the
// panel takes the clicks, so nothing unseen can be pressed; once the fade begins clicks reach
// the panel.
#pragma once

#include <vector>

#include "platform/engine.h"
#include "platform/render.h"

namespace game {

class FadeIn : public eng::Component {
 public:
  float _duration = 0.45f;  // unscaled seconds
  // Scene-set, both optional.
  eng::Ref<eng::GameObject> _shield;  // a clear full-screen catcher, last under the panel
  eng::Ref<eng::Transform> _card;     // grows from 0.9 to 1 with a fade that waited

  void Play(float wait = 0);
  void Update() override;
  bool fading() const { return _left > 0 || _wait > 0; }
  bool waiting() const { return _wait > 0; }

 private:
  struct Part {
    eng::Ref<eng::Image> image;
    eng::Ref<eng::UIText> text;
    float alpha = 1;
  };
  void Apply(float share);
  std::vector<Part> _parts;
  float _left = 0, _wait = 0;
  bool _pop = false;
};

}  // namespace game
